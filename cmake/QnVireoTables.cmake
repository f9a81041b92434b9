# Embeds the recognizer's weight tables (resources/vireo/manifest.txt) into a
# target.  A table is the file resources/vireo/<name>.f32 when it is there;
# otherwise, while the manifest says "placeholder: true", the placeholder
# that scripts/vireo-placeholder-tables.py makes from the manifest's seed in
# the build tree.  A table with a "trained:" line must be there and match
# that line's sha256 (scripts/train-nets writes both).  The tables' digests go into the generated source, so that
# a changed table rebuilds it (also through the compiler cache).
#
# Beside each table the build embeds its fully connected layers turned into
# the order the passes read (the tool qn_vireo_table_columns, built from
# cmake/VireoTableColumns.cpp and Source/vireo/FullColumns.cpp), so that the
# program reads them in place; the tool's sources' digests go into the
# generated source as the tables' do.

function(qn_vireo_embed_tables target)
  set(manifest ${CMAKE_SOURCE_DIR}/resources/vireo/manifest.txt)
  set(generator ${CMAKE_SOURCE_DIR}/scripts/vireo-placeholder-tables.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest} ${generator})

  file(STRINGS ${manifest} lines)
  set(placeholder false)
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^placeholder:[ ]*true")
      set(placeholder true)
    elseif(line MATCHES "^trained:[ ]*([A-Za-z0-9_]+)[ ]+sha256=([0-9a-f]+)")
      set(trained_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^table:[ ]*([A-Za-z0-9_]+)[ ]+([0-9]+)")
      list(APPEND names ${CMAKE_MATCH_1})
      set(outputs_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  list(LENGTH names count)
  if(NOT count EQUAL 21)
    message(FATAL_ERROR "${manifest}: 21 tables expected, ${count} found")
  endif()

  file(SHA256 ${manifest} manifest_hash)
  file(SHA256 ${generator} generator_hash)
  string(SHA256 stamp "${manifest_hash}${generator_hash}")
  string(SUBSTRING ${stamp} 0 16 stamp)
  set(placeholder_dir ${CMAKE_BINARY_DIR}/vireo-tables/${stamp})
  if(placeholder)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${generator} ${manifest} ${placeholder_dir}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "placeholder weight tables could not be made")
    endif()
  endif()

  set(columns_sources ${CMAKE_SOURCE_DIR}/cmake/VireoTableColumns.cpp ${CMAKE_SOURCE_DIR}/Source/vireo/FullColumns.cpp
                      ${CMAKE_SOURCE_DIR}/Source/vireo/FullColumns.h)
  add_executable(qn_vireo_table_columns ${CMAKE_SOURCE_DIR}/cmake/VireoTableColumns.cpp
                 ${CMAKE_SOURCE_DIR}/Source/vireo/FullColumns.cpp)
  target_include_directories(qn_vireo_table_columns PRIVATE ${CMAKE_SOURCE_DIR}/Source)
  set_target_properties(qn_vireo_table_columns PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vireo-columns)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${columns_sources})
  set(columns_dir ${CMAKE_BINARY_DIR}/vireo-columns)
  set(columns_hash "")
  foreach(source IN LISTS columns_sources)
    file(SHA256 ${source} source_hash)
    string(APPEND columns_hash "${source_hash}")
  endforeach()
  string(SHA256 columns_hash "${columns_hash}")

  set(hashes "// columns: ${columns_hash}\n")
  set(asm "")
  set(columns_asm "")
  set(decls "")
  set(entries "")
  set(trained_names "")
  set(index 0)
  set(table_dir)
  foreach(name IN LISTS names)
    set(path ${CMAKE_SOURCE_DIR}/resources/vireo/${name}.f32)
    if(EXISTS ${path})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    elseif(placeholder)
      set(path ${placeholder_dir}/${name}.f32)
    else()
      message(FATAL_ERROR "weight table ${name}.f32 missing in resources/vireo/")
    endif()
    file(SIZE ${path} size)
    math(EXPR expected "4 * (132830 + 101 * ${outputs_${name}})")
    if(NOT size EQUAL expected)
      message(FATAL_ERROR "${path}: ${size} bytes, ${expected} expected")
    endif()
    file(SHA256 ${path} hash)
    if(DEFINED trained_${name})
      if(NOT path STREQUAL "${CMAKE_SOURCE_DIR}/resources/vireo/${name}.f32" OR NOT hash STREQUAL trained_${name})
        message(FATAL_ERROR "trained weight table ${name}.f32 missing or not the one the manifest names")
      endif()
      string(APPEND trained_names "    \"${name}\",\n")
    endif()
    string(APPEND hashes "// ${name}: ${hash}\n")
    string(APPEND asm "        \".balign 16\\n\"\n        \".globl qn_vireo_table_${index}\\n\"\n        \".hidden qn_vireo_table_${index}\\n\"\n        \"qn_vireo_table_${index}:\\n\"\n        \".incbin \\\"${path}\\\"\\n\"\n")
    set(columns ${columns_dir}/${name}.columns)
    add_custom_command(OUTPUT ${columns}
                       COMMAND qn_vireo_table_columns ${path} ${columns}
                       DEPENDS qn_vireo_table_columns ${path}
                       COMMENT "Turning the full layers of ${name}.f32 into columns" VERBATIM)
    foreach(label qn_vireo_columns_${index} qn_vireo_columns_${index}_end)
      string(APPEND columns_asm "        \".globl ${label}\\n\"\n        \".hidden ${label}\\n\"\n")
    endforeach()
    string(APPEND columns_asm "        \".balign 16\\n\"\n        \"qn_vireo_columns_${index}:\\n\"\n        \".incbin \\\"${columns}\\\"\\n\"\n        \"qn_vireo_columns_${index}_end:\\n\"\n")
    string(APPEND decls "extern const float qn_vireo_table_${index}[];\nextern const float qn_vireo_columns_${index}[];\nextern const float qn_vireo_columns_${index}_end[];\n")
    math(EXPR next "${index} + 1")
    if(next EQUAL count)
      set(end qn_vireo_tables_end)
    else()
      set(end qn_vireo_table_${next})
    endif()
    string(APPEND entries "    {\"${name}\", qn_vireo_table_${index}, qn_vireo_table_${index} + ${size} / 4, qn_vireo_columns_${index}, qn_vireo_columns_${index}_end},\n")
    set(index ${next})
    list(APPEND table_files ${path})
    list(APPEND columns_files ${columns})
  endforeach()

  set(QN_VIREO_TABLE_HASHES "${hashes}")
  set(QN_VIREO_TABLE_ASM "${asm}")
  set(QN_VIREO_COLUMNS_ASM "${columns_asm}")
  set(QN_VIREO_TABLE_DECLS "${decls}")
  set(QN_VIREO_TABLE_ENTRIES "${entries}")
  set(QN_VIREO_PLACEHOLDER ${placeholder})
  set(QN_VIREO_TRAINED "${trained_names}")
  set(generated ${CMAKE_BINARY_DIR}/generated/vireo/NetTablesData.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/Source/vireo/NetTablesData.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated} ${columns_files})
  set_source_files_properties(${generated} PROPERTIES OBJECT_DEPENDS "${table_files};${columns_files}")
  # Where the tests find the tables' files.
  set(QN_VIREO_TABLE_DIR ${placeholder_dir} PARENT_SCOPE)
endfunction()

# Builds the character recognizer's trained tables (resources/ocr/tables.bin)
# into a target, with the SHA-256 that resources/ocr/manifest.json gives for
# them and the digest the build takes of the file (a configure dependency, so
# the bytes embedded are the bytes hashed); the program checks the size, the
# layout and that digest against the manifest's when it first uses the
# tables.  Without the file the program is built without tables and rejects
# every character.

function(qn_ocr_embed_tables target)
  set(dir ${CMAKE_SOURCE_DIR}/resources/ocr)
  set(tables ${dir}/tables.bin)
  set(manifest ${dir}/manifest.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  set(QN_OCR_TABLES_ASM "")
  set(QN_OCR_TABLES_SIZE 0)
  set(QN_OCR_TABLES_SHA256 "")
  set(QN_OCR_TABLES_STAMP "none")
  set(QN_OCR_TABLES_DIGEST "")
  if(EXISTS ${tables} AND EXISTS ${manifest})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tables})
    file(READ ${manifest} json)
    string(JSON QN_OCR_TABLES_SHA256 ERROR_VARIABLE json_error GET "${json}" tables sha256)
    if(json_error)
      message(FATAL_ERROR "${manifest}: no tables.sha256 (${json_error})")
    endif()
    file(SIZE ${tables} QN_OCR_TABLES_SIZE)
    file(SHA256 ${tables} QN_OCR_TABLES_STAMP)
    set(QN_OCR_TABLES_DIGEST ${QN_OCR_TABLES_STAMP})
    set(QN_OCR_TABLES_ASM "\".balign 16\\n\"\n    \".globl qn_ocr_tables_bytes\\n\"\n    \".hidden qn_ocr_tables_bytes\\n\"\n    \"qn_ocr_tables_bytes:\\n\"\n    \".incbin \\\"${tables}\\\"\\n\"\n")
  endif()
  set(generated ${CMAKE_BINARY_DIR}/generated/ocr/OCRTablesData.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/Source/Recognition/ocr/OCRTablesData.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  if(EXISTS ${tables})
    set_source_files_properties(${generated} PROPERTIES OBJECT_DEPENDS ${tables})
  endif()
endfunction()

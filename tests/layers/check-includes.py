#!/usr/bin/env python3
"""Checks that every test source names the project headers of what it uses.

The test programs compile in batches of sources, where a file that uses a name
without including its header still compiles when a file before it in its batch
included that header; built one file at a time it fails.  This check reads the
project's headers (under Source/ and tests/) for the names they declare at
namespace scope (macros, classes, structs, enums and their unscoped values,
type aliases, free functions and constants), follows each test source's
#include "..." lines to the headers it reaches, and reports every name the
source uses that only headers it does not reach declare.  Only names of the
project's own shapes are looked at (a capital letter first, or k and a
capital, not Qt's), so that a local variable never counts, and a name that a
header the source reaches declares at any depth (a member of a fixture called
without "this->") counts as reached.

  check-includes.py ROOT [--plant FILE=NAME]

--plant adds a use of NAME to FILE's text (the check's own test plants a use of
a name whose header the file lacks and expects the check to fail).  Exit 1 with
one line per finding, "file: name (declared in header, ...)".
"""
import os
import re
import sys

IDENT = re.compile(r'[A-Za-z_]\w*')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DEFINE = re.compile(r'^\s*#\s*define\s+([A-Za-z_]\w*)', re.M)
SHAPED = re.compile(r'^(?:[A-Z]|k[A-Z])\w{2,}$')
# Qt's classes, which project headers declare ahead of use.
QT = re.compile(r'^Q[A-Z]')
KEYWORDS = {'class', 'struct', 'union', 'enum', 'namespace', 'typedef', 'using', 'template', 'extern',
            'static', 'constexpr', 'const', 'inline', 'return', 'operator', 'friend', 'virtual', 'explicit'}


def strip(text):
    """The text without comments, string and character literals, and preprocessor lines (kept as blank lines)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            out.append('\n' * text.count('\n', i, n if j < 0 else j))
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find('(', i)
            delim = text[i + 2:k]
            j = text.find(')' + delim + '"', k)
            out.append('""')
            i = n if j < 0 else j + len(delim) + 2
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append('""')
            i = j + 1
        elif c == '#' and (i == 0 or text[i - 1] == '\n' or text[:i].rstrip(' \t').endswith('\n')):
            j = i
            while True:
                k = text.find('\n', j)
                if k < 0:
                    j = n
                    break
                if text[k - 1] == '\\':
                    j = k + 1
                    continue
                j = k
                break
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def namespace_declarations(text):
    """Names declared at namespace scope of a header's stripped text."""
    names = set()
    tokens = re.findall(r'[A-Za-z_]\w*|::|[{}();=<>,:\[\]]', text)
    stack = []            # 'n' for a namespace or extern block, 'e' an unscoped enum, 'o' anything else
    statement = []        # the tokens of the statement at namespace scope so far
    pending = None        # the kind of block the next '{' opens
    angle = 0
    for index, token in enumerate(tokens):
        at_namespace = all(kind == 'n' for kind in stack)
        in_enum = bool(stack) and stack[-1] == 'e' and all(kind == 'n' for kind in stack[:-1])
        if token == '{':
            if pending is None:
                pending = 'o'
            if at_namespace and pending != 'n':
                head = statement
                if head and head[0] in ('class', 'struct', 'union', 'enum') or 'class' in head or 'struct' in head:
                    for i, t in enumerate(head):
                        if t in ('class', 'struct', 'union', 'enum') and i + 1 < len(head):
                            name = head[i + 1]
                            if name in ('class', 'struct'):
                                name = head[i + 2] if i + 2 < len(head) else ''
                            if IDENT.fullmatch(name) and name not in KEYWORDS:
                                names.add(name)
                            break
                elif '(' in head:
                    call = head.index('(')
                    if call > 0 and IDENT.fullmatch(head[call - 1]) and head[call - 1] not in KEYWORDS:
                        if call < 2 or head[call - 2] != '::':
                            names.add(head[call - 1])
            stack.append(pending)
            pending = None
            statement = []
            continue
        if token == '}':
            if stack:
                stack.pop()
            statement = []
            pending = None
            continue
        if in_enum:
            if IDENT.fullmatch(token) and (index == 0 or tokens[index - 1] in ('{', ',')):
                names.add(token)
            continue
        if not at_namespace:
            continue
        if token == ';':
            head = statement
            if head:
                # "typedef struct tiff TIFF;" names a C library's type ahead
                # of its own header, which declares it.
                forward = len(head) == 4 and head[1] in ('struct', 'union')
                if head[0] == 'typedef' and IDENT.fullmatch(head[-1]) and not forward:
                    names.add(head[-1])
                elif head[0] == 'using' and len(head) > 2 and head[2] == '=':
                    names.add(head[1])
                elif head[0] in ('class', 'struct') and len(head) == 2:
                    names.add(head[1])
                elif '(' in head:
                    call = head.index('(')
                    if call > 0 and IDENT.fullmatch(head[call - 1]) and head[call - 1] not in KEYWORDS:
                        if call < 2 or head[call - 2] != '::':
                            names.add(head[call - 1])
                elif '=' in head:
                    at = head.index('=')
                    if at > 1 and IDENT.fullmatch(head[at - 1]):
                        names.add(head[at - 1])
                elif len(head) >= 2 and head[0] in ('extern', 'constexpr', 'const', 'inline') and \
                        IDENT.fullmatch(head[-1]):
                    names.add(head[-1])
            statement = []
            pending = None
            continue
        if token == 'namespace' or (token == 'extern' and index + 1 < len(tokens) and tokens[index + 1] == '{'):
            pending = 'n'
        elif token == 'enum':
            scoped = index + 1 < len(tokens) and tokens[index + 1] in ('class', 'struct')
            pending = 'o' if scoped else 'e'
        statement.append(token)
    return names


TEST_NAMES = re.compile(r'\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_SUITE|INSTANTIATE_TEST_SUITE_P)\s*\(\s*\w+\s*,\s*\w*')
ENUM_BODY = re.compile(r'\benum\b[^{;]*\{([^}]*)\}')
# A lone name given to a macro of capitals: "QN_LOG(Error)" picks a value of
# the macro's own scope, "QN_VIREO_NET(AllNet)" declares a class.
MACRO_ARGUMENT = re.compile(r'\b[A-Z][A-Z0-9_]{2,}\s*\(\s*([A-Za-z_]\w*)\s*\)')


def uses(text):
    """The shaped names a source's stripped text uses, not as a member or after '::', nor as the names of a test."""
    text = TEST_NAMES.sub(' ', text)
    text = MACRO_ARGUMENT.sub(' ', text)
    found = set()
    for match in IDENT.finditer(text):
        name = match.group(0)
        if not SHAPED.match(name) or QT.match(name):
            continue
        before = text[max(0, match.start() - 2):match.start()]
        if before.endswith('.') or before.endswith('->') or before.endswith('::'):
            continue
        found.add(name)
    return found


def main():
    args = sys.argv[1:]
    planted = {}
    if '--plant' in args:
        at = args.index('--plant')
        file, name = args[at + 1].split('=', 1)
        planted[os.path.normpath(file)] = name
        del args[at:at + 2]
    root = os.path.abspath(args[0])
    source = os.path.join(root, 'Source')
    tests = os.path.join(root, 'tests')

    headers = {}
    texts = {}
    for top in (source, tests, os.path.join(root, 'tools', 'templates')):
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith(('.h', '.hpp', '.cpp')):
                    path = os.path.join(folder, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        texts[path] = f.read()
    stripped = {path: strip(text) for path, text in texts.items()}
    declared_in = {}
    for path, text in texts.items():
        if path.endswith('.cpp'):
            continue
        names = namespace_declarations(stripped[path]) | set(DEFINE.findall(text))
        headers[path] = names
        for name in names:
            declared_in.setdefault(name, set()).add(path)

    def resolve(include, folder):
        for base in (folder, source, os.path.join(tests, 'support'), os.path.join(root, 'tools', 'templates')):
            candidate = os.path.normpath(os.path.join(base, include))
            if candidate in texts:
                return candidate
        return None

    includes = {}
    for path, text in texts.items():
        folder = os.path.dirname(path)
        includes[path] = [p for p in (resolve(i, folder) for i in INCLUDE.findall(text)) if p is not None]

    closures = {}

    def closure(path):
        if path in closures:
            return closures[path]
        seen = set()
        todo = list(includes[path])
        while todo:
            header = todo.pop()
            if header in seen:
                continue
            seen.add(header)
            todo.extend(includes.get(header, ()))
        closures[path] = seen
        return seen

    # What a header declares at any depth (members, parameters, locals of
    # inline code): a word after a type-like word, not after a keyword of
    # an expression ("return App()" uses App, it declares nothing).
    expression_words = {'return', 'else', 'case', 'throw', 'new', 'delete', 'goto', 'sizeof', 'co_return', 'not',
                        'and', 'or', 'do'}
    declaring = re.compile(r'\b([A-Za-z_]\w*)[\s*&>]+([A-Za-z_]\w*)\s*[(;=\[{,)]')
    nested = re.compile(r'\b(?:class|struct|enum|using|typedef)\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)')
    tokens = {}
    for path, text in stripped.items():
        found = {name for before, name in declaring.findall(text) if before not in expression_words}
        found |= set(nested.findall(text))
        for body in ENUM_BODY.findall(text):
            found |= set(IDENT.findall(body))
        # Declarations a macro makes: "QN_VIREO_NET(AllNet)".
        found |= set(MACRO_ARGUMENT.findall(text))
        tokens[path] = found
    findings = []
    for path in sorted(texts):
        if not path.startswith(tests + os.sep) or not path.endswith('.cpp'):
            continue
        text = stripped[path]
        relative = os.path.relpath(path, root)
        if relative in planted:
            text += '\nint planted = %s;\n' % planted[relative]
        reached = closure(path)
        own = namespace_declarations(text) | set(DEFINE.findall(texts[path]))
        # Names the file declares itself at any depth (locals, members, parameters) are its own.
        own |= set(re.findall(r'\b(?:class|struct|enum|using|typename)\s+([A-Za-z_]\w*)', text))
        for body in ENUM_BODY.findall(text):
            own |= set(IDENT.findall(body))
        own |= set(re.findall(r'[\w>&*]\s+[&*]*([A-Za-z_]\w*)\s*(?:[=;,)\[{]|\()', text))
        # A name any reached header declares at any depth may be one of its
        # members (a fixture's own function called without "this->"): only
        # names none of them declares count.
        mentioned = set()
        for header in reached:
            mentioned |= tokens[header] | headers.get(header, set())
        for name in sorted(uses(text) - own - mentioned):
            where = declared_in.get(name)
            if not where or path in where:
                continue
            findings.append('%s: %s (declared in %s)' % (
                relative, name, ', '.join(sorted(os.path.relpath(w, root) for w in where))))
    for line in findings:
        print(line)
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main())

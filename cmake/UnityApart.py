#!/usr/bin/env python3
"""Writes the APART lists of every src/ and tests/ folder's CMakeLists.txt.

Each target compiles its sources in batches (pw_unity in Panelwise.cmake), so
two sources of one folder must not both define a file-local name (a constant,
function or type in an anonymous namespace, a static function, a macro). This
finds such names and marks all but the first source holding each one to be
compiled alone. Run it from the source root after a batch fails to compile
with a redefinition, or after adding sources:  python3 cmake/UnityApart.py
"""
import collections
import os
import re

VAR = re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>,\s\*&]+?\b(\w+)\s*(?:\[[^\]]*\])*\s*(?:=|\{|;)')
FUNC = re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?[\w:<>,\*&]+(?:\s+[\w:<>,\*&]+)*\s+\*?&?(\w+)\s*\(')
TYPE = re.compile(r'^(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)')
ALIAS = re.compile(r'^using\s+(\w+)\s*=')
STATE = re.compile(r'^(?:static\s+)?(?:thread_local\s+)?[\w:<>,]+\s+(\w+)\s*(?:\[[^\]]*\])*\s*(?:=[^=]|\{|;)')
MACRO = re.compile(r'^#define\s+(\w+)')
KEYWORDS = {'operator', 'if', 'for', 'while', 'return', 'switch'}


def local_names(path, header=False):
    """The file-local names a source defines at namespace level (clang-format
    keeps them unindented); a header's constants count as its own."""
    names = set()
    in_anonymous = False
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            line = line.rstrip('\n')
            macro = MACRO.match(line)
            if macro:
                names.add(macro.group(1))
            if re.match(r'^namespace\s*\{', line):
                in_anonymous = True
                continue
            if in_anonymous and line.startswith('}') and 'namespace' in line:
                in_anonymous = False
                continue
            # A header's constants have internal linkage too; its other names
            # (declarations, classes) are the same in every source.
            if not (in_anonymous or line.startswith('static ') or (header and VAR.match(line))):
                continue
            line = re.sub(r'^(\[\[[^\]]*\]\]\s*|template\s*<[^>]*>\s*)+', '', line)
            if not line or line[:1] in (' ', '\t', '}', '/', '#') or line.startswith('template'):
                continue
            for pattern in (TYPE, ALIAS, VAR, FUNC, STATE):
                m = pattern.match(line)
                if m:
                    if m.group(1) not in KEYWORDS:
                        names.add(m.group(1))
                    if pattern in (VAR, STATE) and '(' not in line:
                        # Further declarators of the same line: "a = 1, b = 2".
                        names.update(re.findall(r',\s*(\w+)\s*=', line))
                    break
    return names


def header_names(folder, source):
    """File-local names a source gets from the folder's own headers, with the
    header they come from: two sources including one header share its names
    without a clash (the header is read once per batch)."""
    found = {}
    with open(os.path.join(folder, source), encoding='utf-8', errors='replace') as f:
        for line in f:
            m = re.match(r'#include\s+"(?:%s/)?([^"]+\.h)"' % os.path.basename(folder), line)
            if m and os.path.isfile(os.path.join(folder, m.group(1))):
                for name in local_names(os.path.join(folder, m.group(1)), header=True):
                    found[name] = m.group(1)
    return found


def sources(folder, suffix, recurse):
    """The sources a folder's target compiles, by their path below it: with
    RECURSE those of its subfolders too, but for a subfolder named main."""
    if not recurse:
        return sorted(f for f in os.listdir(folder) if f.endswith(suffix))
    found = []
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = [d for d in dirnames if d != 'main']
        rel = os.path.relpath(dirpath, folder)
        found += [os.path.normpath(os.path.join(rel, f)) for f in filenames if f.endswith(suffix)]
    return sorted(found)


def apart_sources(folder, suffix, recurse=False, parts=()):
    """With parts, the sources of those subfolders only, all below them."""
    if parts:
        files = [os.path.join(part, f) for part in parts for f in sources(os.path.join(folder, part), suffix, True)]
    else:
        files = sources(folder, suffix, recurse)
    holders = collections.defaultdict(list)  # name -> [(source, origin)]
    for f in files:
        for name in local_names(os.path.join(folder, f)):
            holders[name].append((f, f))
        for name, header in header_names(folder, f).items():
            holders[name].append((f, header))
    apart = set()
    for name in sorted(holders):
        batched = [(f, origin) for f, origin in holders[name] if f not in apart]
        if len({origin for _, origin in batched}) < 2:
            continue
        first_origin = batched[0][1]
        apart.update(f for f, origin in batched if origin != first_origin)
    return sorted(apart)


def calls(text, call):
    """Each call of the folder's CMakeLists.txt: its match, its sources'
    RECURSE flag and the subfolders it takes its sources from (FOLDERS, for a
    folder cut into several executables; empty: the whole folder)."""
    found = []
    for m in re.finditer(r'%s\((\w+)([^)]*)\)' % call, text):
        args = m.group(2)
        recurse = re.match(r'\s+RECURSE\b', args) is not None
        folders = re.search(r'\bFOLDERS((?:\s+[\w/]+)+?)(?=\s+[A-Z]+\b|\s*$)', args)
        found.append((m, recurse, folders.group(1).split() if folders else []))
    return found


def rewrite(text, m, call, apart):
    """The text with the call's APART list (which stays last) made anew."""
    args = m.group(2)
    args = re.sub(r'\n\s*# Compiled on their own:.*?\n\s*# source of .*?\n', '\n', args, flags=re.S)
    args = re.sub(r'\s*APART[\s\S]*$', '', args)
    if apart:
        lines = [' '.join(apart[i:i + 4]) for i in range(0, len(apart), 4)]
        args += ('\n  # Compiled on their own: each names a file-local helper that another\n'
                 '  # source of the folder names too.\n  APART ' + '\n  '.join(lines))
    return text[:m.start()] + '%s(%s%s)' % (call, m.group(1), args) + text[m.end():]


def main():
    for area, call, suffix in (('src', 'pw_library', '.cpp'), ('tests', 'pw_tests', '_test.cpp')):
        for sub in sorted(os.listdir(area)):
            folder = os.path.join(area, sub)
            cmake_path = os.path.join(folder, 'CMakeLists.txt')
            if not os.path.isfile(cmake_path):
                continue
            text = open(cmake_path, encoding='utf-8').read()
            # From the last call back, so the earlier calls' places hold.
            for m, recurse, parts in reversed(calls(text, call)):
                text = rewrite(text, m, call, apart_sources(folder, suffix, recurse, parts))
            open(cmake_path, 'w', encoding='utf-8').write(text)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Compares two level files of the text form section by section (the top-level sections in their order) and
prints, for every section that differs, the lines that differ. Two saves of one battle at the same frame,
one written by the run that played on and one by a run that loaded an earlier save, show where the loaded
battle parted.

The archive's own numbering (`_RefID`) is left out unless asked for: a reference ("[Unit - 42]") is shown by
the object it points at (its top section's name and the path of sections down to it), so an object written
earlier in one file does not make every later reference differ. The world's long lists (clocks, timer calls)
are compared part by part (one line per ";").

usage: compare-saves.py A.save B.save [--context N] [--limit N] [--ref-ids]
"""
import argparse
import difflib
import re
import sys

REFERENCE = re.compile(r'^(\s*\[[^\]]*) - ([0-9]+)\]\s*$')


def top_sections(path):
    text = open(path, 'rb').read().decode('latin-1')
    lines = text.replace('\r\n', '\n').split('\n')
    sections, current, depth, header = [], [], 0, None
    for line in lines:
        stripped = line.strip()
        if depth == 0 and stripped.startswith('['):
            header = stripped
            current = [line]
            continue
        if header is None:
            continue
        current.append(line)
        depth += stripped.count('{') if stripped in ('{',) else 0
        if stripped == '}':
            depth -= 1
            if depth == 0:
                sections.append((header, current))
                header = None
    return sections


def object_paths(sections):
    """Each `_RefID` of the file and the path of the object holding it: the top section's name, then the
    headers down to it, a header met again under one parent counted ("#2")."""
    paths = {}
    for header, body in sections:
        stack = [name_of(header, body)]
        seen = [{}]
        pending = None
        for line in body[1:]:
            s = line.strip()
            if s == '{':
                if pending is not None:
                    count = seen[-1].get(pending, 0) + 1
                    seen[-1][pending] = count
                    stack.append(pending + (f'#{count}' if count > 1 else ''))
                    seen.append({})
                    pending = None
                continue
            if s == '}':
                if len(stack) > 1:
                    stack.pop()
                    seen.pop()
                continue
            pending = s if s.startswith('[') else None
            if s.startswith('_RefID = '):
                paths[s[len('_RefID = '):]] = ' / '.join(stack)
    return paths


def comparable(lines, keep_ref_ids, paths):
    out = []
    for line in lines:
        key = line.strip().split(' = ', 1)[0]
        if key == '_RefID' and not keep_ref_ids:
            continue
        reference = REFERENCE.match(line)
        if reference and not keep_ref_ids:
            target = paths.get(reference.group(2), 'unknown ' + reference.group(2))
            out.append(f'{reference.group(1)} -> {target}]')
            continue
        if ';' in line and ' = "' in line and len(line) > 200:
            head, value = line.split(' = ', 1)
            out.extend(f'{head}[{i}] = {part}' for i, part in enumerate(value.strip('"').split(';')))
            continue
        out.append(line)
    return out


def name_of(header, body):
    for line in body:
        s = line.strip()
        if s.startswith('StringID') or s.startswith('Id ='):
            return header + ' ' + s
    return header


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('first')
    parser.add_argument('second')
    parser.add_argument('--context', type=int, default=0)
    parser.add_argument('--limit', type=int, default=40, help='lines shown per section')
    parser.add_argument('--ref-ids', action='store_true', help='compare the archive\'s _RefID numbers too')
    args = parser.parse_args()
    a, b = top_sections(args.first), top_sections(args.second)
    paths_a, paths_b = object_paths(a), object_paths(b)
    if len(a) != len(b):
        print(f'{len(a)} sections against {len(b)}')
    differing = 0
    for i in range(max(len(a), len(b))):
        if i >= len(a) or i >= len(b):
            print(f'section {i} only in one file')
            continue
        (ha, la), (hb, lb) = a[i], b[i]
        la, lb = comparable(la, args.ref_ids, paths_a), comparable(lb, args.ref_ids, paths_b)
        if la == lb:
            continue
        differing += 1
        print(f'=== section {i}: {name_of(ha, la)}')
        diff = [d for d in difflib.unified_diff(la, lb, lineterm='', n=args.context)
                if not d.startswith(('---', '+++'))]
        for d in diff[:args.limit]:
            print(d)
        if len(diff) > args.limit:
            print(f'... {len(diff) - args.limit} lines more')
    print(f'{differing} of {len(a)} sections differ')
    return 1 if differing else 0


if __name__ == '__main__':
    sys.exit(main())

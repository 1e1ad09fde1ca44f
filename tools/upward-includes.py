#!/usr/bin/env python3
"""Lists the #include lines under src/ that reach from a folder to one above it in the order of
building (common, messages < packages < sources < inventory < components < run < installer <
driver, textui, webui), and counts them. Usage: tools/upward-includes.py [checkout]"""
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
rank = {'common': 0, 'messages': 0, 'packages': 1, 'sources': 2, 'inventory': 3, 'components': 4,
        'run': 5, 'installer': 6, 'driver': 7, 'textui': 7, 'webui': 7}
src = os.path.join(root, 'src')
inc = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
rows = []
for d, _, files in os.walk(src):
    for f in files:
        p = os.path.join(d, f)
        rel = os.path.relpath(p, src)
        folder = rel.split('/')[0]
        if folder not in rank:
            continue
        for n, line in enumerate(open(p, errors='replace'), 1):
            m = inc.match(line)
            if not m:
                continue
            target = m.group(1).split('/')[0]
            if target in rank and rank[target] > rank[folder]:
                rows.append((rel, n, m.group(1)))
for r in sorted(rows):
    print('%s:%d: %s' % r)
print('upward includes:', len(rows), file=sys.stderr)

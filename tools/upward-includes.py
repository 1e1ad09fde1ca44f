#!/usr/bin/env python3
"""Lists the #include lines under src/ that reach from a layer to one that it does not see (the
layers of cmake/layers.txt, bottom first: a layer sees its own and those below it, not those
above, nor one that stands beside it), and counts them. A file that the table builds into another
layer than its folder's reaches as far as that layer, and its header belongs to that layer. Also
listed: an include written with a "../" part, which names a header past the layers unseen, an
include of a header that the table reserves to another layer, and a folder under src/ that the
table does not name. Exits 1 when it lists anything.
Usage: tools/upward-includes.py [checkout]"""
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
folder_layer, placed, rank, reserved = {}, {}, {}, {}
with open(os.path.join(root, 'cmake', 'layers.txt')) as table:
    level = -1
    for line in table:
        words = line.split()
        if not words or words[0].startswith('#'):
            continue
        if words[0] in ('layer', 'beside'):
            level += words[0] == 'layer'
            rank[words[1]] = level
            for folder in words[2:]:
                folder_layer[folder] = words[1]
        elif words[0] == 'file':
            for path in words[2:]:
                placed[path] = words[1]
        elif words[0] == 'reserved':
            for path in words[2:]:
                reserved[path] = words[1]


def sees(seer, seen):
    return seer == seen or rank[seen] < rank[seer]


src = os.path.join(root, 'src')
inc = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
rows = []
for folder in sorted(os.listdir(src)):
    if os.path.isdir(os.path.join(src, folder)) and folder not in folder_layer:
        rows.append(('src/' + folder, 0, 'a folder without a layer in cmake/layers.txt'))
for d, _, files in os.walk(src):
    for f in files:
        p = os.path.join(d, f)
        rel = os.path.relpath(p, src)
        folder = rel.split('/')[0]
        if folder not in folder_layer:
            continue
        own = placed.get(rel, folder_layer[folder])
        for n, line in enumerate(open(p, errors='replace'), 1):
            m = inc.match(line)
            if not m:
                continue
            path = m.group(2)
            if '..' in path.split('/'):
                rows.append((rel, n, path + ' (written with ../: name it from src/)'))
                continue
            if m.group(1) != '"':
                continue
            placed_source = path[:-2] + '.cpp' if path.endswith('.h') else None
            needed = placed.get(placed_source, folder_layer.get(path.split('/')[0]))
            if path in reserved and own not in (reserved[path], needed):
                rows.append((rel, n, path + ' (reserved to ' + reserved[path] + ')'))
            elif needed is not None and not sees(own, needed):
                rows.append((rel, n, path))
for r in sorted(rows):
    print('%s:%d: %s' % r)
print('upward includes:', len(rows), file=sys.stderr)
sys.exit(1 if rows else 0)

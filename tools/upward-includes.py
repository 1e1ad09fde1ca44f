#!/usr/bin/env python3
"""Lists the #include lines under src/ that reach from a folder to one above it in the order of
building (the layers of cmake/layers.txt, bottom first), and counts them. A file that the table
builds into a higher layer than its folder's reaches as far as that layer, and its header belongs
to that layer. A folder under src/
that the table does not name is listed too. Exits 1 when it lists anything.
Usage: tools/upward-includes.py [checkout]"""
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
rank, placed = {}, {}
with open(os.path.join(root, 'cmake', 'layers.txt')) as table:
    layers = []
    for line in table:
        words = line.split()
        if not words or words[0].startswith('#'):
            continue
        if words[0] == 'layer':
            layers.append(words[1])
            for folder in words[2:]:
                rank[folder] = len(layers) - 1
        elif words[0] == 'file':
            for path in words[2:]:
                placed[path] = words[1]
layer_rank = {name: n for n, name in enumerate(layers)}
src = os.path.join(root, 'src')
inc = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
rows = []
for folder in sorted(os.listdir(src)):
    if os.path.isdir(os.path.join(src, folder)) and folder not in rank:
        rows.append(('src/' + folder, 0, 'a folder without a layer in cmake/layers.txt'))
for d, _, files in os.walk(src):
    for f in files:
        p = os.path.join(d, f)
        rel = os.path.relpath(p, src)
        folder = rel.split('/')[0]
        if folder not in rank:
            continue
        own = layer_rank[placed[rel]] if rel in placed else rank[folder]
        for n, line in enumerate(open(p, errors='replace'), 1):
            m = inc.match(line)
            if not m:
                continue
            path = m.group(1)
            target = path.split('/')[0]
            placed_source = path[:-2] + '.cpp' if path.endswith('.h') else None
            needed = layer_rank[placed[placed_source]] if placed_source in placed else rank.get(target)
            if needed is not None and needed > own:
                rows.append((rel, n, m.group(1)))
for r in sorted(rows):
    print('%s:%d: %s' % r)
print('upward includes:', len(rows), file=sys.stderr)
sys.exit(1 if rows else 0)

#!/usr/bin/env python3
"""Lists the calls (and other references to symbols) of a layer's library that only layers it does
not see define (one above it, or one beside it), from the archives of a build
(libsetwright_<layer>.a, the layers of cmake/layers.txt). A unit test links only its layer and
those below, so it finds such a call only where a test reaches the code that makes it; this looks
at every object. Exits 1 when it lists anything. Usage: tools/upward-calls.py BUILD_DIR [checkout]"""
import os, subprocess, sys
build = sys.argv[1]
root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
rank = {}
with open(os.path.join(root, 'cmake', 'layers.txt')) as table:
    level = -1
    for line in table:
        words = line.split()
        if len(words) > 1 and words[0] in ('layer', 'beside'):
            level += words[0] == 'layer'
            rank[words[1]] = level
archives = [(name, os.path.join(build, 'libsetwright_%s.a' % name)) for name in rank]
archives = [a for a in archives if os.path.exists(a[1])]
if not archives:
    sys.exit('no layer archives in ' + build)


def sees(seer, seen):
    return seer == seen or rank[seen] < rank[seer]


defined = {}    # symbol -> the layers that define it
undefined = []  # (layer, object, symbol)
for name, path in archives:
    out = subprocess.run(['nm', '-P', '-A', path], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        # "archive[object]: symbol type value size"
        head, _, rest = line.partition(': ')
        parts = rest.split()
        if len(parts) < 2:
            continue
        symbol, kind = parts[0], parts[1]
        if kind == 'U':
            undefined.append((name, head[head.find('[') + 1:-1], symbol))
        elif kind.isupper() or kind in 'vw':
            defined.setdefault(symbol, set()).add(name)
rows = sorted({(name, obj, symbol, ', '.join(sorted(defined[symbol]))) for name, obj, symbol in undefined
               if symbol in defined and not any(sees(name, where) for where in defined[symbol])})
for name, obj, symbol, where in rows:
    shown = subprocess.run(['c++filt', symbol], capture_output=True, text=True).stdout.strip()
    print('%s: %s uses %s of layer %s' % (name, obj, shown, where))
print('upward calls:', len(rows), file=sys.stderr)
sys.exit(1 if rows else 0)

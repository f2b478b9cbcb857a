import sys
with open(sys.argv[1], newline="") as f:
    words = f.read().splitlines()
seen = {}
for w in words:
    key = w.lower()
    if key not in seen:
        seen[key] = w
items = sorted(seen.values(), key=str.lower)
print(len(items))

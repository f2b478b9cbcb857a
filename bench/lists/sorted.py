# 100,000 words made here (as sorted.cvn makes them), kept once each without regard to
# case (the first spelling), then sorted without regard to case.
seen = {}
k = 0
while k != 100000:
    w = k * 7919
    w = w - w // 60000 * 60000
    x = "w%05X" % w
    if k - k // 2 * 2 == 0:
        x = x.lower()
    key = x.lower()
    if key not in seen:
        seen[key] = x
    k += 1
items = sorted(seen.values(), key=str.lower)
print(len(items))

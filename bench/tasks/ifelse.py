i = 0
t = 1
while i != 1000000:
    i += 1
    if t == 1:
        t = 0
    else:
        t = 1
print(i, t)

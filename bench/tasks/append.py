s = ""
i = 0
while i != 100000:
    s += "abc"
    i += 1
print(len(s))

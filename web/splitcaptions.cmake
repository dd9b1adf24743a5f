# The captions' characters, one line for each face, into one file each.
file(STRINGS ${IN} lines)
list(GET lines 0 sans)
list(GET lines 1 handwriting)
file(WRITE ${OUT}-sans.txt "${sans}")
file(WRITE ${OUT}-handwriting.txt "${handwriting}")

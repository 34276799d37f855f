# From a callgrind output file: the instructions counted in all, and those of
# the object that holds _expLnkQal (the library's own code, without the host
# services it calls), as "TOTAL OWN". Self costs only: the line after a
# calls= line is the inclusive cost of that call and is skipped.
function name_of(s, names,   id) {
  if (!match(s, /^\([0-9]+\)/)) return s
  id = substr(s, 2, RLENGTH - 2)
  if (length(s) > RLENGTH) names[id] = substr(s, RLENGTH + 2)
  return id
}
/^ob=/ { ob = name_of(substr($0, 4), objects); next }
/^cob=/ { name_of(substr($0, 5), objects); next }
/^fn=/ {
  fn = name_of(substr($0, 4), functions)
  if (fn == "_expLnkQal" || functions[fn] == "_expLnkQal") library = ob
  next
}
/^cfn=/ { name_of(substr($0, 5), functions); next }
/^calls=/ { skip = 1; next }
/^[0-9+*-]/ {
  if (skip) { skip = 0; next }
  self[ob] += $2; total += $2
  next
}
END { printf "%.0f %.0f\n", total, self[library] }

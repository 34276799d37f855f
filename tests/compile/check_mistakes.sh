#!/usr/bin/env bash
# Each usual mistake in writing a field or running a timer fails to compile,
# with the message that names it, and the correct writes compile:
#   check_mistakes.sh COMPILER SOURCE-DIR
set -u
cxx=$1 src=$2
compile() {
  "$cxx" -std=c++20 -fsyntax-only -ffreestanding -I"$src/plc" -DCASE_$1=1 "$src/tests/compile/mistakes.cc" 2>&1
}
if ! out=$(compile correct); then
  echo "the correct writes do not compile:"; echo "$out"; exit 1
fi
status=0
while IFS='|' read -r case pattern; do
  [ -n "$case" ] || continue
  if out=$(compile "$case"); then
    echo "compiles, and must not: $case"; status=1
  elif ! grep -q -- "$pattern" <<<"$out"; then
    echo "refused for another reason: $case (expected: $pattern)"; echo "$out" | grep -m3 error; status=1
  else
    echo "refused: $case"
  fi
done <<'CASES'
byte_constant_too_large|constant_does_not_fit_the_field
word_constant_too_large|constant_does_not_fit_the_field
negative_into_unsigned|constant_does_not_fit_the_field
double_into_bit|deleted function.*V = double
double_field_into_bit|deleted function.*V = .*Value<double>
double_into_word|no matching function for call to .set(const plc::Word&, const plc::Double&)
int_variable_into_word|not usable in a constant expression
bool_into_word|no matching function for call to .set(const plc::Word&, const plc::Bit&)
int_into_bit|deleted function.*V = int
word_field_into_byte|no matching function for call to .set(const plc::Byte&, const plc::Word&)
timer_outside_the_banks|timer_number_is_outside_the_banks
timer_by_number|could not convert
CASES
exit $status

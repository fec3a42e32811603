#!/bin/sh
# GUESS: the desktop's little game. Bevel thinks of a number from 1 to 100; you have seven tries.
number=$(( $(od -An -N2 -tu2 /dev/urandom) % 100 + 1 ))
echo
echo "  GUESS THE NUMBER"
echo "  I am thinking of a number from 1 to 100. You have seven tries."
echo
try=1
while [ "$try" -le 7 ]; do
  printf '  Try %s: ' "$try"
  read -r guess || exit 0
  case "$guess" in
    '' | *[!0-9]*) echo "  A whole number from 1 to 100, please."; continue ;;
  esac
  if [ "$guess" -lt "$number" ]; then
    echo "  Higher."
  elif [ "$guess" -gt "$number" ]; then
    echo "  Lower."
  else
    echo "  Right! $number it is, in $try."
    exit 0
  fi
  try=$((try + 1))
done
echo "  Out of tries: it was $number."

#!/bin/sh
# Renders a manual page with all of groff's warnings on, for groff's default device and
# for a UTF-8 terminal as man shows it, 80 and 120 columns wide. Any warning or error, a
# failed run, or a byte outside printable ASCII (the pages are read without preconv) fails.
page=$1
if ! command -v groff >/dev/null 2>&1; then
  echo "groff is not installed: make test installs it (Debian package groff-base)" >&2
  exit 1
fi
if [ ! -f "$page" ]; then
  echo "no manual page at $page" >&2
  exit 1
fi
failed=0
non_ascii=$(LC_ALL=C grep -n "$(printf '[^ -~]')" "$page")
if [ -n "$non_ascii" ]; then
  echo "$page: lines with bytes other than printable ASCII:" >&2
  printf '%s\n' "$non_ascii" >&2
  failed=1
fi
for form in "-Tps" "-Tutf8 -rLL=80n" "-Tutf8 -rLL=120n"; do
  # shellcheck disable=SC2086 # the form is the device and a width, two words
  messages=$(groff -man -ww -z $form "$page" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    echo "groff -man -ww -z $form $page: exit status $status, and said:" >&2
    printf '%s\n' "${messages:-(nothing)}" >&2
    failed=1
  fi
done
exit $failed

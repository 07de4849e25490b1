#!/usr/bin/env bash
# Runs lv2_validate over every bundle in a folder and fails on any error or warning it reports
# (it answers 0 either way), or when the folder holds no bundle.
#
#   validate-lv2.sh <folder of bundles>
set -euo pipefail

folder=${1:?usage: validate-lv2.sh <folder of bundles>}
shopt -s nullglob
bundles=("$folder"/*.lv2)
[[ ${#bundles[@]} -gt 0 ]] || { echo "validate-lv2.sh: no bundle in $folder" >&2; exit 1; }
status=0
for bundle in "${bundles[@]}"; do
    report=$(lv2_validate "$bundle"/*.ttl 2>&1)
    if grep -Eq '^(error|warning)' <<<"$report" || ! grep -q '^Found 0 errors' <<<"$report"; then
        echo "$bundle:" >&2
        grep -v '^Skipping file' <<<"$report" >&2
        status=1
    else
        echo "$bundle: valid"
    fi
done
exit $status

#!/usr/bin/env bash
# Refuses an include that goes back up the layers of src/layers.txt, a folder of code that the list
# does not name (or a name whose folder is gone), and folders whose includes run in a circle.
# Scans src/, tools/ and tests/support/ of this tree, or of the tree given as the argument.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
list=src/layers.txt
[ -f "$list" ] || { echo "no $list in $(pwd)"; exit 2; }

# pattern -> layer number; layers are numbered by the order their names first appear.
declare -A layer_of_pattern=() number_of_layer=()
patterns=()
while read -r layer _library folders; do
  [[ -z "$layer" || "$layer" == \#* ]] && continue
  [ -n "${number_of_layer[$layer]+set}" ] || number_of_layer[$layer]=${#number_of_layer[@]}
  for pattern in $folders; do
    layer_of_pattern[$pattern]=${number_of_layer[$layer]}
    patterns+=("$pattern")
  done
done <"$list"

# A folder of src/ is named without "src/"; "name/*" takes the folders directly inside name.
matches() {
  [[ "$2" == "$1" ]] || [[ "$1" == */\* && "$2" == "${1%\*}"* && "${2#"${1%\*}"}" != */* ]]
}
layer_of() {
  local pattern
  for pattern in "${patterns[@]}"; do
    if matches "$pattern" "$1"; then
      echo "${layer_of_pattern[$pattern]}"
      return
    fi
  done
}

mapfile -t files < <(find src tools tests/support -type f \( -name '*.h' -o -name '*.cpp' \) \
  2>/dev/null | sort)
folder_of() { local d=${1%/*}; [[ "$d" == src/* ]] && d=${d#src/}; [ "$d" = src ] && d=.; echo "$d"; }

status=0
declare -A layer=()
for file in "${files[@]}"; do
  folder=$(folder_of "$file")
  [ -n "${layer[$folder]+set}" ] && continue
  layer[$folder]=$(layer_of "$folder")
  if [ -z "${layer[$folder]}" ]; then
    echo "$folder is in no layer: give it one in $list"
    status=1
  fi
done
for pattern in "${patterns[@]}"; do
  found=
  for folder in "${!layer[@]}"; do matches "$pattern" "$folder" && found=1 && break; done
  [ -n "$found" ] || { echo "$list names $pattern, which holds no code"; status=1; }
done

# "from-folder to-folder file" for every include that reaches a file of another scanned folder,
# whether quoted or in angle brackets, indented or not, relative or from the include roots.
edges=$(
  {
    printf '%s\n' "${files[@]}"
    echo
    [ ${#files[@]} -eq 0 ] ||
      grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' "${files[@]}" || true
  } | awk '
    function normal(path,   parts, n, i, out, k) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; ++i) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == "..") { if (k > 0) --k; continue }
        out[++k] = parts[i]
      }
      path = ""
      for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    function folder(path) { sub(/\/[^\/]*$/, "", path); sub(/^src\//, "", path); return path == "src" ? "." : path }
    !listed { if ($0 == "") listed = 1; else exists[$0] = 1; next }
    {
      file = $0; sub(/:.*/, "", file)
      line = substr($0, length(file) + 2)
      match(line, /[<"][^">]+[">]/)
      name = substr(line, RSTART + 1, RLENGTH - 2)
      dir = file; sub(/\/[^\/]*$/, "", dir)
      target = ""
      if (substr(line, RSTART, 1) == "\"" && (normal(dir "/" name) in exists)) target = normal(dir "/" name)
      else if (normal("src/" name) in exists) target = normal("src/" name)
      else if (normal("tests/" name) in exists) target = normal("tests/" name)
      if (target != "" && folder(file) != folder(target)) print folder(file), folder(target), file
    }' | sort -u
)

while read -r from to file; do
  [ -n "$from" ] || continue
  if [[ -n "${layer[$from]}" && -n "${layer[$to]}" && "${layer[$from]}" -lt "${layer[$to]}" ]]; then
    echo "$from includes $to, a layer above it: $file"
    status=1
  fi
done <<<"$edges"

# tsort names the folders of each circle it finds, one circle after another.
folder_edges=$(awk '{ print $1, $2 }' <<<"$edges" | sort -u)
circles=$(tsort <<<"$folder_edges" 2>&1 >/dev/null | sed 's/^tsort: //') || true
report_circle() {
  echo "folders include each other in a circle:"
  awk -v members=" ${circle[*]} " 'index(members, " " $1 " ") && index(members, " " $2 " ") {
      files[$1 " includes " $2] = files[$1 " includes " $2] " " $3
    }
    END { for (edge in files) print "  " edge ":" files[edge] }' <<<"$edges" | sort
}
circle=()
while read -r line; do
  [ -n "$line" ] || continue
  if [[ "$line" == *"input contains a loop:" ]]; then
    [ ${#circle[@]} -eq 0 ] || report_circle
    circle=()
    status=1
  else
    circle+=("$line")
  fi
done <<<"$circles"
[ ${#circle[@]} -eq 0 ] || report_circle

[ $status -eq 0 ] &&
  echo "Layers hold: $(grep -c . <<<"$folder_edges") folder-to-folder includes, none back up, no circle."
exit $status

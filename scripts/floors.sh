# Sourced by test.sh: the source folders are floors that depend one way, from the bottom. A
# file includes headers of its own floor and of the floors below; a folder's ui/ subfolder
# stands on its floor, and code outside ui/ never includes a ui/ header.

RILVAN_FLOORS=(platform app run evaluation document view shell)

# rilvan_check_floors: lists every include that points up and fails when there is one.
rilvan_check_floors() {
  local i floor file line target head level broken=0
  declare -A level_of
  for i in "${!RILVAN_FLOORS[@]}"; do level_of[${RILVAN_FLOORS[$i]}]=$i; done
  for floor in "${RILVAN_FLOORS[@]}"; do
    [ -d "$floor" ] || continue
    while IFS=: read -r file line target; do
      target=${target#*\"}
      target=${target%%\"*}
      head=${target%%/*}
      level=${level_of[$head]:-}
      [ -n "$level" ] || continue
      if [ "$level" -gt "${level_of[$floor]}" ]; then
        echo "$file:$line: $floor includes $target (floor $head is above)"
        broken=$((broken + 1))
      elif [[ "/$file" != */ui/* && "/$target" == */ui/* ]]; then
        echo "$file:$line: widget-free code includes $target"
        broken=$((broken + 1))
      fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$floor")
  done
  if [ "$broken" -gt 0 ]; then
    echo "Includes that point up the floors (${RILVAN_FLOORS[*]}, from the bottom): $broken"
    return 1
  fi
}

#!/bin/sh
# Writes a man page (roff, section 1) for a program with commands, made from
# its own help: `PROGRAM --help`, then `PROGRAM COMMAND --help` for each
# command listed under "Commands:". The help texts are kept as they are laid
# out, so the page says exactly what the program says.
#   help-to-man.sh PROGRAM VERSION > PROGRAM.1
set -eu

program=$1
version=$2
name=$(basename "$program")

# Roff reads backslashes, leading dots and quotes as requests; hyphens are
# written as minus signs so that options copied from the page work.
escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

# Text after the usage line, laid out as the program does.
verbatim() {
    printf '.nf\n'
    sed '1d' | escape
    printf '.fi\n'
}

help=$("$program" --help)
summary=$(printf '%s\n' "$help" | sed -n '2,/^$/p' | tr '\n' ' ' | sed -e 's/ *$//' -e 's/\.$//')
commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
[ -n "$commands" ] || { echo "help-to-man.sh: $name --help lists no commands" >&2; exit 1; }

upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
printf '.TH %s 1 "" "%s %s" "User Commands"\n' "$upper" "$name" "$version"
printf '.SH NAME\n%s \\- %s\n' "$name" "$(printf '%s' "$summary" | escape)"
printf '.SH SYNOPSIS\n.nf\n'
printf '%s\n' "$help" | sed -n '1s/^Usage: //p' | escape
printf '.fi\n.SH DESCRIPTION\n'
printf '%s\n' "$help" | verbatim
printf '.SH COMMANDS\n'
for command in $commands; do
    printf '.SS %s\n' "$command"
    command_help=$("$program" "$command" --help)
    printf '%s\n' "$command_help" | sed -n '1s/^Usage: //p' | escape | sed 's/^\(.*\)$/\\fB\1\\fR\n.br/'
    printf '%s\n' "$command_help" | verbatim
done

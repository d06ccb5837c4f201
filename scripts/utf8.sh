# Makes the scripts run under a UTF-8 locale.
#
# Sourced first by every script of the project. What they run reads non-ASCII file names
# (the sample game's "árbore grande.png") only under a UTF-8 locale: under the POSIX locale
# CPack's archiver cannot even find such a file. A fresh machine, a container or a chroot
# starts with no locale at all, so where the shell's character set is not UTF-8 the scripts
# take C.UTF-8, which Debian's libc always has; a UTF-8 locale of the user's is kept.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi

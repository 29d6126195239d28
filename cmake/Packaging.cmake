# The Debian package: `cpack -G DEB` in a build directory (tools/package.sh
# does it in a build directory of its own and checks the result).
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "concrete mix design after JGJ 55-2011 (Chinese)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane developers <dev@quorvane.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.org/")
# The shared libraries' packages, as dpkg-shlibdeps finds them from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt SQL loads its database drivers as plugins, which dpkg-shlibdeps cannot
# see: SQLite for the library on one machine, PostgreSQL for a lab network.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# The song-style face the reports are set in, and Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, qt6-translations-l10n, libqt6sql6-psql")
# The long description; CPack puts the summary above it and indents it as
# Debian wants, an empty line becoming a paragraph break.
set(CPACK_PACKAGE_DESCRIPTION
"A desktop toolbox for construction engineers, in Chinese. It designs
ordinary concrete mixes after JGJ 55-2011 step by step with every clause
cited (trial mixes, strength adjustment, density correction and the
construction mix included), computes the standard deviation of test
strengths, judges concrete strength after GB/T 50107-2010 and keeps the
design reports in a small rich-text editor.

The package also holds quorvane-mix, which runs the calculations from
the command line.")

include(CPack)

# Installation and the Debian package ("make deb": cpack -G DEB in the build folder). The version is
# the project's, KONTORIX_DATUM its release date; both are set at the top of the main CMakeLists.txt.

include(GNUInstallDirs)

# "make deb" builds only what the package holds: installing must not wait for the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(KONTORIX_BETREUER "Kontorix-Entwickler <kontorix@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <e-mail>")

set(KONTORIX_PAKETDATEIEN ${CMAKE_BINARY_DIR}/paket)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${KONTORIX_DATUM} 12:00:00"
                OUTPUT_VARIABLE KONTORIX_DATUM_RFC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/kontorix.1.in ${KONTORIX_PAKETDATEIEN}/kontorix.1 @ONLY)
configure_file(packaging/changelog.in ${KONTORIX_PAKETDATEIEN}/changelog @ONLY)
configure_file(packaging/de.kontorix.kontorix.metainfo.xml ${KONTORIX_PAKETDATEIEN}/de.kontorix.kontorix.metainfo.xml
               @ONLY)
# Debian wants manual pages and the changelog compressed with maximum, reproducible compression.
foreach(datei kontorix.1 changelog)
    execute_process(COMMAND gzip -9nf -k ${datei} WORKING_DIRECTORY ${KONTORIX_PAKETDATEIEN}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS kontorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program keeps the compiler's notes unless told; Debian's packages leave them out.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kontorix\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES resources/kontorix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/kontorix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(groesse 16 32 48 64 128 256)
    install(FILES resources/icons/kontorix-${groesse}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${groesse}x${groesse}/apps RENAME kontorix.png)
endforeach()
install(FILES packaging/kontorix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kontorix.xml)
install(FILES ${KONTORIX_PAKETDATEIEN}/de.kontorix.kontorix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program speaks German only, and so does its manual page: it goes where every language finds it.
install(FILES ${KONTORIX_PAKETDATEIEN}/kontorix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${KONTORIX_PAKETDATEIEN}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kontorix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kontorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KONTORIX_BETREUER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rechnungen und Angebote für kleine Betriebe")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KONTORIX_BETREUER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line of the control file's description is the summary above; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kontorix schreibt die Rechnungen und Angebote eines kleinen Betriebs:
Positionen mit Menge, Einzelpreis und Steuersatz, Kundenblock, Summen und
Steuer in Brutto- oder Nettorechnung. Es speichert jedes Dokument in einem
Ordner je Jahr, druckt es mit Briefkopf und Logo, schreibt PDF/A-Dateien mit
GiroCode und E-Rechnungen (XRechnung, ZUGFeRD) und führt Adressbuch und
Artikelliste.")
# Libraries as the binary needs them; the fonts its page layout is measured in are no library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

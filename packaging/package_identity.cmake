# What every package of the program says about it, whatever its format.
set(CPACK_PACKAGE_NAME zuv-tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zuv! Tarvo developers")
set(CPACK_PACKAGE_CONTACT "The Zuv! Tarvo developers <zuv-tarvo@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact factorial table generator")
set(CPACK_PACKAGE_DESCRIPTION
    "Zuv! Tarvo is a desktop program that computes n! exactly, however many digits it
has, and keeps one row per n (trailing zeros, digit count, the full decimal text)
in a list that can be shown, copied and saved as a text file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

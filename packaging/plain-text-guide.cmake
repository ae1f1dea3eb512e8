# cmake -DSOURCE=guide.md -DTARGET=guide.txt -P plain-text-guide.cmake
# Writes the Markdown guide as a text file that Windows Notepad shows as written: a UTF-8 byte
# order mark first and CRLF line ends. Markdown reads as plain text, so nothing else changes.
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${TARGET}" "${byte_order_mark}${text}")

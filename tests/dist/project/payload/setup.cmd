@echo off
rem The test names where the copy goes, and reads the exit code: the script ran to its end.
copy /y hello.txt "%HELLO_COPY%" >nul
exit /b 7

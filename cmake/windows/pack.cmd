@echo off
rem The "Pack" verb of .cvn files: builds NAME.exe beside the script NAME.cvn with the
rem 32-bit runtime, and keeps the window open when cvpack fails.
"%~dp0cvpack.exe" build "%~1" -o "%~dpn1.exe"
if errorlevel 1 pause

#!/bin/sh
# Batch file of the FLIP work folder: runs the FLIP program named by the first argument in
# this folder, the folder of its input and result files. Its exit code is the program's.
cd "$(dirname "$0")" || exit 1
exec "./$1"

#!/usr/bin/env python3
"""Writes a zip of files under one folder, the same bytes for the same files wherever and
whenever it runs: the entries in the order given, each dated DATE (seconds since 1970, read
as UTC), with fixed permissions and no other times, owners or extra fields.

Usage: zip_folder.py OUTPUT.zip FOLDER DATE FILE...
"""
import os
import sys
import time
import zipfile


def main(output, folder, date, files):
    stamp = time.gmtime(int(date))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(folder + "/" + os.path.basename(path), stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            mode = 0o755 if path.endswith(".exe") else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])

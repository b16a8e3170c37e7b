#!/usr/bin/env python3
"""Writes wycheproof-aes256-gcm96.txt, the AES-256 cases with 96-bit nonces and 128-bit tags of
Project Wycheproof's AES-GCM vectors, one case a line, for the tests to read without a JSON
parser.

Usage: trim_wycheproof.py AES_GCM_TEST_JSON > wycheproof-aes256-gcm96.txt
The input is testvectors_v1/aes_gcm_test.json of https://github.com/C2SP/wycheproof."""
import json
import sys

data = json.load(open(sys.argv[1]))
print("# Project Wycheproof, testvectors_v1/aes_gcm_test.json (https://github.com/C2SP/wycheproof),")
print("# Apache License 2.0 (https://www.apache.org/licenses/LICENSE-2.0).")
print("# The groups of 256-bit keys, 96-bit nonces and 128-bit tags, made by trim_wycheproof.py.")
print("# Fields: tcId result key nonce aad message ciphertext tag, in hexadecimal, - for none.")
for group in data["testGroups"]:
    if (group["keySize"], group["ivSize"], group["tagSize"]) != (256, 96, 128):
        continue
    for case in group["tests"]:
        fields = [case[k] or "-" for k in ("key", "iv", "aad", "msg", "ct", "tag")]
        print(case["tcId"], case["result"], *fields)

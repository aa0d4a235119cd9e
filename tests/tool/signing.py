"""Signing a packed launcher with osslsigncode and a throwaway self-signed certificate: it
verifies, a changed payload byte breaks it, and a signed launcher is refused as a stub."""
import os
import shutil
import subprocess

from packing import ARCHIVE_ID, PAYLOAD_TYPE, read_bytes, resource_file_range, write_bytes
from workspace import check_refusal, packed


def tool(*command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True)


def flip_byte(path, offset):
    data = bytearray(read_bytes(path))
    data[offset] ^= 0xFF
    write_bytes(path, bytes(data))


def check_signing(report, work):
    folder = work.output_folder()
    made = tool("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", "key.pem",
                "-out", "cert.pem", "-subj", "/CN=zipstart test signer",
                "-addext", "keyUsage=critical,digitalSignature", "-addext", "extendedKeyUsage=codeSigning",
                cwd=folder)
    if not report.equal(f"signing: certificate made ({made.stderr.strip()})", 0, made.returncode):
        return
    result, output = work.pack(work.app, "--run", "setup.exe", "--description", "Signed setup")
    if not packed(report, "signing: pack", result, output):
        return
    signed = os.path.join(folder, "signed.exe")
    sign = tool("osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem", "-h", "sha256",
                "-n", "zipstart test", "-in", output, "-out", signed, cwd=folder)
    if not report.equal(f"signing: osslsigncode sign ({sign.stdout.strip()} {sign.stderr.strip()})",
                        0, sign.returncode):
        return
    verify = tool("osslsigncode", "verify", "-CAfile", "cert.pem", "-in", signed, cwd=folder)
    report.equal(f"signing: verify the signed launcher ({verify.stdout.strip()} {verify.stderr.strip()})",
                 0, verify.returncode)
    shown = work.inspect(signed)
    report.equal("signing: inspect exit code", 0, shown.code)
    report.check("signing: inspect sees the signature", "signature: present" in shown.out.splitlines(), shown.out)

    result, _ = work.pack(work.app, "--run", "setup.exe", stub=signed)
    check_refusal(report, "signing: a signed launcher as stub", result, ["Authenticode signature"])

    tampered = os.path.join(folder, "tampered.exe")
    shutil.copyfile(signed, tampered)
    offset, size = resource_file_range(tampered, (PAYLOAD_TYPE, ARCHIVE_ID, 0))
    flip_byte(tampered, offset + size // 2)
    verify = tool("osslsigncode", "verify", "-CAfile", "cert.pem", "-in", tampered, cwd=folder)
    report.check("signing: one byte of the payload changed fails verification", verify.returncode != 0,
                 verify.stdout)

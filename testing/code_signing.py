"""Code signing for the project's Python tests: a certificate chain made with openssl
(root, intermediate, signer; a time-stamp authority under the root), the osslsigncode
command that signs with it, and its verification.

    sys.path.insert(0, os.path.join(ROOT, "testing"))
    from code_signing import make_certificates, sign_command, verify
"""
import os
import subprocess
import sys

from script_checks import run

EXTENSIONS = """[ca]
basicConstraints=critical,CA:true
keyUsage=critical,keyCertSign,cRLSign
[signer]
basicConstraints=CA:false
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
[tsa]
basicConstraints=CA:false
keyUsage=critical,digitalSignature
extendedKeyUsage=critical,timeStamping
"""


def make_certificates(folder):
    """root -> intermediate -> signer, and a time-stamp authority under the root."""
    os.makedirs(folder)
    path = lambda name: os.path.join(folder, name)  # noqa: E731
    with open(path("ext.cnf"), "w") as f:
        f.write(EXTENSIONS)
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("root.key"),
         "-out", path("root.pem"), "-days", "30", "-subj", "/CN=pictoraft Test Root/O=pictoraft tests",
         "-addext", "basicConstraints=critical,CA:true",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
    for name, issuer, subject, extension in (
            ("mid", "root", "/CN=pictoraft Test Intermediate/O=pictoraft tests", "ca"),
            ("signer", "mid", "/CN=pictoraft Test Signer/O=pictoraft tests/C=DE", "signer"),
            ("tsa", "root", "/CN=pictoraft Test Time Stamps/O=pictoraft tests", "tsa")):
        run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", path(name + ".key"),
             "-out", path(name + ".csr"), "-subj", subject])
        run(["openssl", "x509", "-req", "-in", path(name + ".csr"), "-CA", path(issuer + ".pem"),
             "-CAkey", path(issuer + ".key"), "-set_serial", str(len(name) * 1000 + 7),
             "-out", path(name + ".pem"), "-days", "30", "-extfile", path("ext.cnf"),
             "-extensions", extension])
    with open(path("chain.pem"), "w") as chain:
        for name in ("signer", "mid", "root"):
            with open(path(name + ".pem")) as f:
                chain.write(f.read())
    with open(path("tsa-chain.pem"), "w") as chain:
        for name in ("tsa", "root"):
            with open(path(name + ".pem")) as f:
                chain.write(f.read())
    return path


def verify(path, certificates):
    """osslsigncode's verdict on a signed file, trusting only the test's root."""
    return subprocess.run(["osslsigncode", "verify", "-CAfile", certificates("root.pem"),
                           "-TSA-CAfile", certificates("root.pem"), "-in", path],
                          capture_output=True, text=True)


def sign_command(certificates):
    """The osslsigncode command line with {in} and {out}, as the build setting and
    `mksetup build --sign` take it: the signer's chain, and a counter-signature from the
    test's time-stamp authority where osslsigncode can make one (2.6 on); an older one
    signs without it, the chain still making a long signature."""
    sign = (f"osslsigncode sign -certs \"{certificates('chain.pem')}\" "
            f"-key \"{certificates('signer.key')}\" -n pictoraft -h sha256 ")
    usage = subprocess.run(["osslsigncode", "--help"], capture_output=True, text=True)
    if "-TSA-certs" in usage.stdout + usage.stderr:
        sign += (f"-TSA-certs \"{certificates('tsa-chain.pem')}\" "
                 f"-TSA-key \"{certificates('tsa.key')}\" -TSA-time 1700000000 ")
    else:
        print("osslsigncode has no time-stamp authority: no counter-signature", file=sys.stderr)
    return sign + "-in {in} -out {out}"

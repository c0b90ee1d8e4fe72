"""Certificates for one test run, made fresh each time (Debian's python3-cryptography).

make(folder) writes, as PEM files:
  ca.pem                the test CA the client is told to trust
  leaf.pem/.key         localhost and 127.0.0.1, signed by the test CA
  expired.pem/.key      the same names, signed by the test CA, no longer valid
  wrongname.pem/.key    signed by the test CA for another name only
  untrusted.pem/.key    localhost and 127.0.0.1, signed by a CA the client does not know
Run alone: /usr/bin/python3 test_certs.py FOLDER
"""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

KINDS = ("leaf", "expired", "wrongname", "untrusted")


def _key():
    return ec.generate_private_key(ec.SECP256R1())


def _name(cn):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, cn)])


def _ca(cn, now):
    key = _key()
    cert = (x509.CertificateBuilder()
            .subject_name(_name(cn)).issuer_name(_name(cn))
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                         content_commitment=False, key_encipherment=False,
                                         data_encipherment=False, key_agreement=False,
                                         encipher_only=False, decipher_only=False), critical=True)
            .sign(key, hashes.SHA256()))
    return key, cert


def _leaf(ca_key, ca_cert, names, before, after):
    key = _key()
    alt = [x509.DNSName(n) for n in names if not n[0].isdigit()]
    alt += [x509.IPAddress(ipaddress.ip_address(n)) for n in names if n[0].isdigit()]
    cert = (x509.CertificateBuilder()
            .subject_name(_name(names[0])).issuer_name(ca_cert.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(before).not_valid_after(after)
            .add_extension(x509.SubjectAlternativeName(alt), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .sign(ca_key, hashes.SHA256()))
    return key, cert


def _write(folder, stem, key, cert):
    with open(os.path.join(folder, stem + ".pem"), "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    if key is not None:
        with open(os.path.join(folder, stem + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))


def make(folder):
    os.makedirs(folder, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
    day = datetime.timedelta(days=1)
    ca_key, ca_cert = _ca("Tovrin test CA", now)
    other_key, other_cert = _ca("Tovrin unknown CA", now)
    here = ["localhost", "127.0.0.1"]
    _write(folder, "ca", None, ca_cert)
    _write(folder, "leaf", *_leaf(ca_key, ca_cert, here, now - day, now + 30 * day))
    _write(folder, "expired", *_leaf(ca_key, ca_cert, here, now - 30 * day, now - day))
    _write(folder, "wrongname", *_leaf(ca_key, ca_cert, ["other.invalid"], now - day, now + 30 * day))
    _write(folder, "untrusted", *_leaf(other_key, other_cert, here, now - day, now + 30 * day))
    return os.path.join(folder, "ca.pem")


if __name__ == "__main__":
    print(make(sys.argv[1]))

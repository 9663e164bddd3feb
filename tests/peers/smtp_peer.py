"""The tests' SMTP servers on free ports of 127.0.0.1, run by Debian's own
python3 with its aiosmtpd package:

  starttls  STARTTLS required; AUTH LOGIN and PLAIN only after it
  implicit  TLS from the first byte; AUTH LOGIN and PLAIN
  plain     no TLS at all; AUTH LOGIN and PLAIN

Every accepted message is filed under each recipient's local part in the
mail folder: the envelope and the exact bytes received (after the server's
own un-stuffing), and beside them how Python's standard email package reads
them, as an independent judge. A recipient whose local part starts with
"forward-" is answered 251, one starting with "nouser-" 550. The ports go
into ports.json of the folder once every server listens.

usage: smtp_peer.py FOLDER CERT KEY
"""

import asyncio
import base64
import email
import email.header
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = b"user"
PASSWORD = b"s3cret"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
    return AuthResult(success=ok, handled=False)


def reading(raw):
    """How Python's email package reads the message."""
    message = email.message_from_bytes(raw, policy=email.policy.default)
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "type": part.get_content_type(),
            "charset": part.get_content_charset() or "",
            "encoding": part.get("Content-Transfer-Encoding", ""),
            "bytes": base64.b64encode(payload).decode("ascii"),
        })
    subject = message.get("Subject")
    return {"subject": str(subject) if subject is not None else None, "parts": parts}


class Filer:
    def __init__(self, folder):
        self.folder = folder

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0]
        if local.startswith("nouser-"):
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        if local.startswith("forward-"):
            return "251 User not local; will forward"
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        for rcpt in envelope.rcpt_tos:
            box = os.path.join(self.folder, "".join(c for c in rcpt.split("@")[0] if c.isalnum() or c in "-_."))
            os.makedirs(box, exist_ok=True)
            # Each mailbox numbers its own messages from 1.
            number = 1 + sum(1 for name in os.listdir(box) if name.endswith(".eml"))
            stem = os.path.join(box, str(number))
            with open(stem + ".eml", "wb") as f:
                f.write(raw)
            with open(stem + ".json.part", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "reading": reading(raw)}, f)
            # Complete once renamed: a test never reads a half-written file.
            os.rename(stem + ".json.part", stem + ".json")
        return "250 Message accepted for delivery"


async def main(folder, cert, key):
    mail = os.path.join(folder, "mail")
    os.makedirs(mail, exist_ok=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    filer = Filer(mail)
    loop = asyncio.get_running_loop()

    def factory(**options):
        return lambda: SMTP(filer, hostname="localhost", authenticator=authenticate,
                            auth_exclude_mechanism=["CRAM-MD5"], **options)

    servers = {
        "starttls": await loop.create_server(
            factory(tls_context=context, require_starttls=True, auth_require_tls=True), "127.0.0.1", 0),
        "implicit": await loop.create_server(factory(auth_require_tls=False), "127.0.0.1", 0, ssl=context),
        "plain": await loop.create_server(factory(auth_require_tls=False), "127.0.0.1", 0),
    }
    ports = {name: s.sockets[0].getsockname()[1] for name, s in servers.items()}
    ports["pid"] = os.getpid()
    with open(os.path.join(folder, "ports.json.part"), "w") as f:
        json.dump(ports, f)
    os.rename(os.path.join(folder, "ports.json.part"), os.path.join(folder, "ports.json"))
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2], sys.argv[3]))

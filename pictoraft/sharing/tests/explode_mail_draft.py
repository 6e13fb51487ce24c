"""Reads an unsent e-mail message with Python's own MIME parser and writes what a mail
program would find in it into a folder: "unsent" (the X-Unsent header), "body" (the
text part's decoded bytes), "names" (the attachments' file names, UTF-8, one a line),
"type-names" (the same from the older "name" parameter of each part's type) and
"attachment-N" (each attachment's decoded bytes). Any fault in the structure, and any
defect the parser reports, goes into "error" instead. "done" is written last.

Usage: explode_mail_draft.py MESSAGE FOLDER
"""
import email
import email.header
import email.policy
import os
import sys


def explode(message_path, folder):
    with open(message_path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    problems = [repr(d) for d in message.defects]
    if message.get_content_type() != "multipart/mixed":
        problems.append("content type " + message.get_content_type())
    parts = list(message.iter_parts())
    if not parts or parts[0].get_content_type() != "text/plain":
        problems.append("the first part is not the text")
    names = []
    type_names = []
    for index, part in enumerate(parts):
        problems += [repr(d) for d in part.defects]
        if index == 0:
            with open(os.path.join(folder, "body"), "wb") as f:
                f.write(part.get_payload(decode=True))
            continue
        if part.get_content_disposition() != "attachment":
            problems.append("part %d is no attachment" % index)
        if part["Content-Transfer-Encoding"] != "base64":
            problems.append("part %d is not base64" % index)
        names.append(part.get_filename() or "")
        raw = part.get_param("name") or ""
        type_names.append(str(email.header.make_header(email.header.decode_header(raw))))
        with open(os.path.join(folder, "attachment-%d" % (index - 1)), "wb") as f:
            f.write(part.get_payload(decode=True))
    with open(os.path.join(folder, "unsent"), "w") as f:
        f.write(message.get("X-Unsent", ""))
    with open(os.path.join(folder, "names"), "wb") as f:
        f.write("".join(name + "\n" for name in names).encode("utf-8"))
    with open(os.path.join(folder, "type-names"), "wb") as f:
        f.write("".join(name + "\n" for name in type_names).encode("utf-8"))
    return problems


def main():
    message_path, folder = sys.argv[1], sys.argv[2]
    try:
        problems = explode(message_path, folder)
    except Exception as error:  # reported to the test, which shows it
        problems = ["%s: %s" % (type(error).__name__, error)]
    if problems:
        with open(os.path.join(folder, "error"), "w") as f:
            f.write("\n".join(problems))
    with open(os.path.join(folder, "done"), "w") as f:
        f.write("done")


if __name__ == "__main__":
    main()

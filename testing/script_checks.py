"""What the project's Python test scripts share: checks that collect failures instead
of stopping at the first, a command that must succeed, and the verdict at the end.

    sys.path.insert(0, os.path.join(ROOT, "testing"))
    from script_checks import check, run, finish
"""
import subprocess
import sys

failures = []


def check(condition, message):
    """Records a failed check and says so at once; the script goes on."""
    if not condition:
        failures.append(message)
        print(f"FAILED: {message}", file=sys.stderr)


def run(command, **options):
    """Runs a command that must succeed; ends the script with its output when it fails."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def finish():
    """Ends the script: exit status 1 with the count when any check failed."""
    if failures:
        sys.exit(f"{len(failures)} checks failed")

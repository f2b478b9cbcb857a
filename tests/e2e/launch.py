"""Running cvdrive under Wine for run_scenario.py: its output in files, the start
failures after which it may be started again, and the record of the tests that were."""

import os
import subprocess
import tempfile

DIED_STARTING = 4  # cvdrive's exit status: the first program died while Wine started it


def run_captured(argv, cwd, env, timeout):
    """Runs a program to its end (timeout seconds at most) with its output in files.  Not in
    pipes: a Wine process started in the background inherits them, above all the virtual
    desktop's explorer.exe, which Wine starts again in the first program that needs the
    desktop after it had closed (a second after its last program ended), and which lives
    for the rest of the session; a pipe would end only with it."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        def taken():
            out.seek(0)
            err.seek(0)
            return out.read(), err.read()
        try:
            done = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=timeout, env=env)
        except subprocess.TimeoutExpired as e:
            e.stdout, e.stderr = taken()
            raise
        return subprocess.CompletedProcess(argv, done.returncode, *taken())


def died_starting(done):
    """Why a Wine process of this run died while Wine was starting it, before any code of
    its own (and so nothing of the scenario) had run; None for any other outcome."""
    if done.returncode != 0 and not done.stdout and not done.stderr:
        # Not a word from cvdrive, not even the mark of its first step.
        return f"cvdrive died before its first line (status {done.returncode})"
    if done.returncode == DIED_STARTING:  # the first program it started (error 1359)
        lines = done.stderr.decode("latin-1").splitlines()
        return next((line for line in lines if "cannot start" in line), "status 4")
    return None


def record_retry(name, first_failure):
    """Appends "e2e.NAME: FIRST FAILURE" to $CORVANE_E2E_RETRIES (one short write)."""
    path = os.environ.get("CORVANE_E2E_RETRIES")
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write(f"e2e.{name}: {first_failure}\n")

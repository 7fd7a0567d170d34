"""Uses the module on a sample hub of real git repositories.

    python_test.py SOURCE_TREE PRODUCT_DATA [unittest arguments]
"""

import ast
import contextlib
import gc
import inspect
import io
import logging
import os
import pathlib
import pickle
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import weakref

SOURCE, PRODUCT_DATA = (pathlib.Path(arg).resolve() for arg in sys.argv[1:3])
SCRATCH = tempfile.TemporaryDirectory(prefix="plaz-python-")
DIR = pathlib.Path(SCRATCH.name)
for name in [name for name in os.environ if name.startswith(("GDA_", "ZENTOR_", "GIT_"))]:
    del os.environ[name]
os.environ.update(HOME=str(DIR), GDA_APPDATA_DIR=str(DIR / "home"),
                  GDA_DATA_DIR=f"{DIR / 'sample/data'}{os.pathsep}{PRODUCT_DATA}")

import plaz  # noqa: E402 (the variables come first)


class Records(logging.Handler):
    def __init__(self):
        super().__init__()
        self.seen = []

    def emit(self, record):
        self.seen.append((record.levelname, record.message_id))

    def take(self):
        seen, self.seen = self.seen, []
        return seen


class PythonTest(unittest.TestCase):
    def setUp(self):
        subprocess.run([sys.executable, SOURCE / "scripts/make-sample-hub", DIR / "sample", "--product-data", PRODUCT_DATA],
                       check=True, stdout=subprocess.DEVNULL)
        self.log = Records()
        logger = logging.getLogger("plaz")
        logger.addHandler(self.log)
        logger.setLevel(logging.INFO)
        logger.propagate = False

    @contextlib.contextmanager
    def slow_git(self):
        """Git that says when it has started, then waits until told to go on. Gives the two files that say so."""
        started, go = DIR / "started", DIR / "go"
        git = DIR / "tps/win64/git-2.45.0/cmd/git.exe"
        git.parent.mkdir(parents=True, exist_ok=True)
        git.write_text(f"#!/bin/sh\necho $$ >{started}\nwhile ! [ -e {go} ]; do sleep 0.02; done\n"
                       f"exec {shutil.which('git')} \"$@\"\n")
        git.chmod(0o755)
        os.environ["GDA_TPS_DIR"] = str(DIR / "tps")
        try:
            yield started, go
        finally:
            go.touch()
            del os.environ["GDA_TPS_DIR"]

    @staticmethod
    def wait_for(file):
        while not (file.exists() and file.read_text()):
            time.sleep(0.01)
        return int(file.read_text())

    def raised(self, expected, call, *args, **kwargs):
        with self.assertRaises(expected) as caught:
            call(*args, **kwargs)
        return caught.exception

    def test_objects_stand_for_stores_and_items(self):
        """Catches: a second object for the same item, one that keeps the item's place in the cache after its death,
        filters that are ignored."""
        boards = plaz.store("boards")
        aurora = plaz.item("aurora")
        self.assertIs(plaz.stores("b*")[0], boards)
        self.assertIs(plaz.item("boards::aurora@2.0"), aurora)
        self.assertIn(aurora, list(boards))
        self.assertEqual((repr(boards), str(boards), len(boards)), ("<plaz.Store boards>", "boards", len(list(boards))))
        self.assertEqual((repr(aurora), str(aurora)), ("<plaz.Item boards::aurora@2.0 not installed>", "boards::aurora@2.0"))
        others = []
        dead = weakref.ref(plaz.item("計測"), lambda _: others.append(plaz.item("計測")))
        gc.collect()
        self.assertIsNone(dead())
        self.assertEqual(others[0].name, "計測")
        self.assertEqual([plaz.item("計測").name for _ in range(100)], ["計測"] * 100)
        self.assertEqual([*map(str, aurora.needed_items())][1:3], ["boards::io-panel@1.0", "tclscripts::pin-report@1.0"])
        for arguments, names in (
                ({"pattern": "*c[ls]*k*"}, ["clocking", "csv-kit", "clocking"]),
                ({"pattern": "c*", "store": "tclscripts"}, ["csv-kit", "clocking"]),
                ({"words": ["PINS", "report"]}, ["pin-report"]),
                ({"pattern": "aurora", "all_revisions": True}, ["aurora"] * 3),
                ({"filter": "name == aurora || revision == 0.9"}, ["aurora", "ilios"]),
                ({"installed": True}, []), ({"outdated": True}, []), ({"category": "none such"}, [])):
            self.assertEqual([item.name for item in plaz.items(**arguments)], names, arguments)
        self.assertEqual(len(boards.items(all_revisions=True)), 12)
        self.assertEqual([i.name for i in boards.items("c*", filter="!installed")], ["connectors-common", "clocking"])

    def test_wrong_input_is_refused(self):
        """Catches: an exception of another type, a crash, a change made before all arguments were looked at."""
        item = plaz.item("aurora")
        for expected, call, *args in (
                (TypeError, plaz.item), (TypeError, plaz.item, 5), (TypeError, plaz.item, b"aurora"),
                (TypeError, plaz.items, "a", "b"), (TypeError, item.install, True), (TypeError, plaz.Item),
                (TypeError, plaz.install, ["aurora", 5]), (TypeError, plaz.install, 5), (TypeError, plaz.refresh, [item]),
                (TypeError, plaz.install, [plaz.store("boards")]), (TypeError, plaz.install, plaz.store("boards")),
                (TypeError, pickle.dumps, item, 0), (TypeError, plaz.Item.install, plaz.store("boards")), (TypeError, plaz.Store.refresh, "boards"),
                (TypeError, type, "Sub", (plaz.Item,), {}),
                (ValueError, plaz.item, "aurora\0"), (ValueError, plaz.item, "\udc80"), (ValueError, plaz.store, "\0"),
                (ValueError, plaz.item, ""), (ValueError, plaz.item, "aurora@"), (ValueError, plaz.install, ["aurora", "@"]),
                (ValueError, plaz.params.__setitem__, "plaz.enableLog", "perhaps"),
                (plaz.NotFoundError, plaz.item, "no such {item} [exit] $x \\"), (plaz.NotFoundError, plaz.item, "é" * 9999),
                (plaz.NotFoundError, plaz.item, "aurora@9"), (plaz.NotFoundError, plaz.item, "aurora", "tclscripts"),
                (plaz.NotFoundError, plaz.install, ["aurora", "nothing"]), (plaz.NotFoundError, plaz.refresh, ["boards", "x"]),
                (LookupError, plaz.store, "Boards"), (KeyError, plaz.params.__getitem__, "none"),
                (plaz.NotFoundError, plaz.params.__delitem__, "none"), (KeyError, plaz.preferences.__getitem__, "none"),
                (plaz.AmbiguousError, plaz.item, "clocking"), (plaz.Error, plaz.uninstall, "aurora"),
                (plaz.Error, item.uninstall)):
            self.assertTrue(str(self.raised(expected, call, *args)), (call, args))
        for bad in ({"filter": "name =="}, {"words": "text"}, {"installed": "no"}, {"nothing": 1}, {"store": "x"}):
            self.raised((plaz.Error, TypeError), plaz.items, **bad)
        self.raised(TypeError, plaz.install, "aurora", progress=5)
        self.raised(plaz.Error, plaz.install, "boards::clocking", store="tclscripts")
        self.assertEqual(plaz.items(installed=True), [])
        self.assertEqual((plaz.install([]), plaz.refresh([])), ([], []))

    def test_actions_tell_what_they_did(self):
        """Catches: results or progress that get lost, an error told twice or never, an update that leaves the old
        revision as the newest."""
        steps = []
        done = plaz.install(["boards::aurora", plaz.item("aurora"), "string-kit"], progress=lambda *step: steps.append(step))
        self.assertEqual([(r.name, r.revision, r.outcome) for r in done],
                         [("aurora", "2.0", "installed"), ("string-kit", "1.0", "installed")])
        self.assertEqual(done[0].directory, plaz.item("aurora").local_directory)
        self.assertTrue(any("Pinbericht" in text for text, _ in steps) and (steps[-1][1] == 100), steps)
        self.assertIn(("INFO", "17-1573"), self.log.take())
        failed = self.raised(plaz.Error, plaz.uninstall, ["csv-kit", "string-kit"], quiet=True)
        self.assertEqual((failed.message_id, [m.id for m in failed.messages if m.label == "ERROR"]), ("17-1568", ["17-1568"]))
        self.assertEqual([r.outcome for r in failed.results], ["failed", "kept"])
        self.assertIn(failed.text, str(failed))
        self.assertEqual([level for level, _ in self.log.take() if level == "ERROR"], [])
        self.assertEqual([(r.name, r.outcome) for r in plaz.uninstall(["csv-kit", "aurora"])],
                         [("csv-kit", "removed"), ("aurora", "removed")])
        plaz.install("aurora@1.1", quiet=True)
        self.assertEqual(plaz.store("boards").check().outcome, "outdated")
        self.assertEqual([r.outcome for r in plaz.refresh()], ["refreshed"] * 2)
        self.assertEqual(plaz.item("aurora").update().previous_revision, "1.1")
        self.assertEqual(plaz.update("aurora")[0].outcome, "up-to-date")
        self.assertEqual(plaz.store("boards").check().outcome, "up-to-date")
        shutil.rmtree(DIR / "sample/repos/tcl-store.git")
        steps.clear()
        plaz.uninstall("aurora@2.0", progress=lambda *step: steps.append(step))
        self.assertEqual([text for text, _ in steps], ["Removing Aurora Entwicklungsplatine"])
        failed = self.raised(plaz.Error, plaz.refresh)
        self.assertEqual([(r.store, r.outcome) for r in failed.results], [("boards", "refreshed"), ("tclscripts", "failed")])
        self.log.take()
        self.raised(ZeroDivisionError, plaz.refresh, ["tclscripts", "boards"],
                    progress=lambda text, percent: 1 / (text.find("boards") < 0))
        self.assertIn("ERROR", dict(self.log.take()))

    def test_objects_of_what_is_gone(self):
        """Catches: an object that reaches freed memory, one that comes to stand for another item."""
        kept, gone = plaz.store("tclscripts"), plaz.store("boards")
        items = list(gone) + list(kept)
        self.assertEqual(gone.refresh().outcome, "refreshed")
        self.assertEqual(plaz.item("csv-kit"), items[10])
        for stale in (items[0], gone):
            for name, member in [(n, m) for n, m in vars(type(stale)).items() if not n.startswith("_")]:
                use = (lambda: getattr(stale, name)) if inspect.isdatadescriptor(member) else getattr(stale, name)
                failure = self.raised(plaz.StaleObjectError, use)
                self.assertIn(f'"{stale}" is gone', str(failure))
            self.assertIn(" gone>", repr(stale))
            self.raised(plaz.StaleObjectError, plaz.install if stale is items[0] else plaz.refresh, stale)
            plaz.refresh(hub=True)
        self.assertIsNot(plaz.store("tclscripts"), kept)
        self.assertEqual(len({plaz.item("aurora"), items[0]}), 2)
        self.raised(plaz.Error, plaz.set_product, "Solvan", "2024.1")

    def test_calls_can_be_cancelled(self):
        """Catches: an exception of a callback that gets lost, a git that lives on after Ctrl-C, a hub that refuses all
        work after a cancellation."""
        def refuse(text, percent):
            raise ZeroDivisionError(text)
        self.raised(plaz.Cancelled, plaz.install, "aurora", progress=lambda text, percent: False)
        self.raised(ZeroDivisionError, plaz.refresh, progress=refuse)
        self.log.emit = lambda record: refuse("", 0)
        self.raised(ZeroDivisionError, plaz.item("aurora").install)
        self.log.emit = lambda record: None
        self.assertFalse(plaz.item("aurora").installed)
        with self.slow_git() as (started, _):
            press = threading.Thread(target=lambda: (self.wait_for(started), os.kill(os.getpid(), signal.SIGINT)))
            press.start()
            self.raised(KeyboardInterrupt, plaz.install, "aurora")
            press.join()
            self.raised(ProcessLookupError, os.kill, self.wait_for(started), 0)
            started.unlink()
            other = threading.Thread(target=lambda: (self.wait_for(started), plaz.cancel()))
            other.start()
            self.raised(plaz.Cancelled, plaz.install, "aurora")
            other.join()
        self.assertFalse(plaz.cancel())
        self.assertEqual(plaz.install("aurora")[0].outcome, "installed")

    def test_other_threads_run_meanwhile(self):
        """Catches: threads held up while git runs, two calls at once, an object that dies on another thread and harms
        the cache, a process that ends badly because a thread of it still waits for git."""
        used = plaz.items()
        answers = []

        def answer(text, percent):
            answers.append(self.raised(plaz.BusyError, plaz.items))
            answers.append(repr(used[0]))

        with self.slow_git() as (started, go):
            worker = threading.Thread(target=lambda: answers.append(plaz.install("aurora", progress=answer)))
            worker.start()
            self.wait_for(started)
            for call in (plaz.items, plaz.stores, lambda: used[0].name, lambda: plaz.params["plaz.enableLog"],
                         lambda: plaz.refresh(hub=True), lambda: used[0].uninstall()):
                self.raised(plaz.BusyError, call)
            died = weakref.ref(used.pop())
            self.assertIsNone(died())
            go.touch()
            worker.join()
        self.assertEqual(answers[-1][0].outcome, "installed")
        self.assertGreater(len(answers), 4)
        self.assertTrue(plaz.item("aurora").installed)

        for file in (started, go):
            file.unlink()
        with self.slow_git() as (started, _):
            # What is taken down last takes its time, so that the thread, if it waits still, gets to its end.
            script = ("import plaz, pathlib, threading, time\n"
                      "late = type('Late', (), {'__del__': lambda self, sleep=time.sleep: sleep(0.3)})()\n"
                      "import os\n"
                      "def work():\n"
                      "    while True:\n"
                      "        try: plaz.refresh()\n"
                      "        except plaz.Error: pass\n"
                      "class Last:\n"
                      "    def __del__(self, refresh=plaz.refresh): refresh()\n"
                      "plaz.last = Last(), plaz.items()\n"
                      "threading.Thread(target=work, daemon=True).start()\n"
                      f"while not pathlib.Path({str(started)!r}).exists(): time.sleep(0.01)\n"
                      "child = os.fork()\n"
                      "if child: assert os.waitstatus_to_exitcode(os.waitpid(child, 0)[1]) == 0\n"
                      "else:\n"
                      "    try: plaz.items()\n"
                      "    except RuntimeError as error: assert 'forked' in str(error)\n"
                      "    else: raise SystemExit(1)\n")
            subprocess.run([sys.executable, "-c", script], check=True, timeout=60, stderr=subprocess.DEVNULL)

    def test_settings_are_mappings(self):
        """Catches: credentials in the open, a value that comes back as another type, a preference that is not saved."""
        params, preferences = plaz.params, plaz.preferences
        for name, value, shown in (("plaz.enableRemoteAccess", False, False), ("PLAZ.gitTimeout", 7, 7),
                                   ("plaz.http_proxy", "http://me:word@proxy:8080", "http://***@proxy:8080"),
                                   ("plaz.git_token.board_store", "secret", "***")):
            default = params[name]
            params[name] = value
            self.assertEqual((params[name], type(params[name])), (shown, type(shown)))
            del params[name]
            self.assertEqual(params[name], default)
        self.assertTrue("plaz.gitTimeout" in params and "none" not in params and params.get("none", 3) == 3)
        self.assertNotIn("secret", str(self.raised(ValueError, params.__setitem__, "plaz.gitTimeout", "secret")))
        self.assertEqual(len(dict(params)), len(params))
        preferences["QSTORES_PATH"] = ["/straße", "b"]
        self.assertEqual(dict(preferences), {"QSTORES_PATH": ["/straße", "b"]})
        self.assertIn("straße", (DIR / "home/preferences.json").read_text())
        for setter, *words in ((preferences.__setitem__, "plaz.http_proxy", "secret"), (params.__setitem__, 5, "secret")):
            self.assertNotIn("secret", str(self.raised(TypeError, setter, *words)))
        for name, text, shown in (("plaz.http_proxy", "me:secret@proxy", "***@proxy"), ("PLAZ.git_token.own", "t", "***"),
                                  ("mirror", "http://me:secret@host", "http://***@host")):
            preferences[name] = [text]
            self.assertEqual(preferences[name], [shown])
            self.raised(ValueError, preferences.__setitem__, name, [shown])
            del preferences[name]
        self.raised(ValueError, params.__setitem__, "plaz.http_proxy", "http://***@proxy")
        (DIR / "home/preferences.json").unlink()
        (DIR / "home/preferences.json").mkdir()
        self.assertEqual(self.raised(plaz.Error, preferences.__delitem__, "QSTORES_PATH").message_id, "17-2206")
        (DIR / "home/preferences.json").rmdir()
        del preferences["QSTORES_PATH"]
        self.assertEqual(len(preferences), 0)

    def test_stubs_fit_the_module(self):
        """Catches: a function, property or parameter that the stubs do not know, or that only they know; one without
        documentation."""
        stubs = ast.parse((SOURCE / "apps/python/plaz/__init__.pyi").read_text())
        public = lambda names: {name for name in names if not name.startswith("_")}
        described = {node.name: node for node in stubs.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
        variables = {node.target.id for node in stubs.body if isinstance(node, ast.AnnAssign)}
        self.assertEqual(public(described) | variables, set(plaz.__all__))
        self.assertEqual(public(vars(plaz)), set(plaz.__all__))

        def check_function(node, function):
            self.assertTrue(inspect.getdoc(function), node.name)
            stub = [a.arg for a in node.args.posonlyargs + node.args.args], [a.arg for a in node.args.kwonlyargs]
            defaults = [ast.literal_eval(d) for d in node.args.defaults + node.args.kw_defaults if d]
            parameters = inspect.signature(function).parameters.values()
            self.assertEqual(stub, ([p.name for p in parameters if p.kind != p.KEYWORD_ONLY],
                                    [p.name for p in parameters if p.kind == p.KEYWORD_ONLY]), node.name)
            self.assertEqual(defaults, [p.default for p in parameters if p.default is not p.empty], node.name)

        def check_property(node, thing):
            kind = ast.unparse(node.returns).split("[")[0]
            self.assertEqual(type(getattr(thing, node.name)).__name__, kind, node.name)
            self.assertRegex(vars(type(thing))[node.name].__doc__, r"^\w.+\.$")
            self.raised(AttributeError, setattr, thing, node.name, 1)

        examples = {"Store": plaz.store("boards"), "Item": plaz.item("aurora")}
        for name, node in described.items():
            if isinstance(node, ast.FunctionDef):
                check_function(node, getattr(plaz, name))
                continue
            cls = getattr(plaz, name)
            self.assertTrue(inspect.getdoc(cls), name)
            members = {m.name: m for m in node.body if isinstance(m, ast.FunctionDef)}
            fields = {m.target.id for m in node.body if isinstance(m, ast.AnnAssign)}
            self.assertEqual(fields, set(getattr(cls, "_fields", vars(plaz.Error("")) if cls is plaz.Error else ())))
            self.assertEqual(public(members), public(vars(cls)) - fields, name)
            for member in public(members):
                if inspect.isdatadescriptor(vars(cls)[member]):
                    check_property(members[member], examples[name])
                else:
                    check_function(members[member], getattr(cls, member))

    def test_runs_the_example_of_the_guide(self):
        """Catches: an example that does not work (any more)."""
        guide = (SOURCE / "docs/user-guide.md").read_text()
        example = guide.split("```python\n")[1].split("```")[0]
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(compile(example, "docs/user-guide.md", "exec"), {})
        self.assertIn("tclscripts::pin-report@1.0", printed.getvalue())
        self.assertIn("clocking: boards::clocking@1.1, tclscripts::clocking@1.0", printed.getvalue())
        self.assertTrue(plaz.item("aurora").installed)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])

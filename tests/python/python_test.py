"""Uses the module on a sample hub of real git repositories. A process holds one hub for good: one method at a time."""

import __future__
import _xxsubinterpreters as interpreters
import contextlib
import functools
import gc
import inspect
import logging
import os
import pathlib
import pickle
import re
import shutil
import signal
import sys
import threading
import unittest
import unittest.mock
import weakref

from support.hubtest import BUILD, TREE, HubTest, hide, succeed, wait_for

sys.path.insert(0, str(BUILD / "python"))
import plaz  # noqa: E402 (its place comes first)

# Calls that raise, by what they raise.
REFUSED = {
    TypeError: r"""plaz.item(); plaz.item(5); plaz.item(b"x"); plaz.items("a", "b"); item.install(True); plaz.Item()
        plaz.install(["aurora", 5]); plaz.install(5); plaz.install([boards]); plaz.install(boards); plaz.refresh([item])
        pickle.dumps(item, 0); plaz.Item.install(boards); plaz.Store.refresh("boards"); type("Sub", (plaz.Item,), {})
        plaz.params[5] = "secret"; plaz.preferences["plaz.http_proxy"] = "secret"
        plaz.items(words="text"); plaz.items(installed="no"); plaz.items(a=1); plaz.install("x", progress=5)""",
    ValueError: r"""plaz.item("aurora\0"); plaz.item("\udc80"); plaz.store("\0"); plaz.item(""); plaz.item("aurora@")
        plaz.install(["aurora", "s::"]); plaz.params["plaz.gitTimeout"] = "secret" """,
    plaz.NotFoundError: r"""plaz.item("no such {item} [exit] $x \\"); plaz.item("é" * 9999); plaz.item("aurora@9")
        plaz.item("aurora", "tclscripts"); plaz.install(["aurora", "nothing"]); plaz.refresh(["boards", "x"])
        plaz.items(store="x"); plaz.items(category="none such"); del plaz.params["none"]""",
    LookupError: 'plaz.store("Boards")',
    KeyError: 'plaz.params["none"]; plaz.preferences["none"]',
    plaz.AmbiguousError: 'plaz.item("clocking")',
    plaz.Error: r"""plaz.uninstall("aurora"); item.uninstall(); plaz.items(filter="name ==")
        plaz.install("boards::clocking", store="tclscripts")""",
}
# Queries, and the names of what they find.
QUERIES = {
    'plaz.items("*c[ls]*k*")': "clocking csv-kit clocking",
    'plaz.items("c*", store="tclscripts")': "csv-kit clocking",
    'plaz.items(words=["PINS", "reprot"])': "pin-report",
    'plaz.items("aurora", filter="revision == 1.1", all_revisions=True)': "aurora",
    "plaz.items(installed=True)": "",
    "plaz.items(outdated=True)": "",
    'boards.items("[ch]*", filter="!installed", all_revisions=True)': "connectors-common clocking clocking hikari",
}
# What is taken down last takes its time, so that the thread, if it waits still, gets to its end.
LEAVING = """
import os, pathlib, plaz, sys, threading, time
late = type("Late", (), {"__del__": lambda self, sleep=time.sleep: sleep(0.3)})()
def work():
    while True:
        try: plaz.refresh()
        except Exception: pass  # what it would say then, Python itself would die of
class Last:
    def __del__(self, refresh=plaz.refresh): refresh()
plaz.last = Last(), plaz.items()
threading.Thread(target=work, daemon=True).start()
while not pathlib.Path(sys.argv[1]).exists(): time.sleep(0.01)
child = os.fork()
if child: assert os.waitstatus_to_exitcode(os.waitpid(child, 0)[1]) == 0
else:
    try: plaz.items()
    except RuntimeError as error: assert "forked" in str(error)
    else: raise SystemExit(1)
"""


class PythonTest(HubTest):
    def setUp(self):
        super().setUp()
        os.environ.clear()
        os.environ.update(self.env, PYTHONPATH=str(BUILD / "python"))
        self.env = os.environ

    @contextlib.contextmanager
    def slow_git(self):
        """Git that says when it has started, then waits until told to go on. Gives the two files that say so."""
        started, go = self.dir / "started", self.dir / "go"
        git = shutil.which("git")
        self.lay_git(f'echo $$ >{started}\nwhile ! [ -e {go} ]; do sleep 0.02; done\nexec {git} "$@"')
        try:
            yield started, go
        finally:
            go.touch()
            del self.env["GDA_TPS_DIR"]

    def raised(self, expected, call, *args, **kwargs):
        with self.assertRaises(expected) as caught:
            call(*args, **kwargs)
        return caught.exception

    def refuses(self, expected, statement, **names):
        """The statement raises that, with a text that tells no secret."""
        with self.subTest(statement):
            text = str(self.raised(expected, exec, statement, {"plaz": plaz, "pickle": pickle, **names}))
            self.assertEqual((bool(text), "secret" in text), (True, False), text)

    def test_objects_stand_for_stores_and_items(self):
        """Catches: a second object for the same item, one that keeps the item's place in the cache after its death."""
        boards, aurora = plaz.store("boards"), plaz.item("aurora")
        self.check("store", plaz.stores("b*"), [boards])
        self.check("item", plaz.item("boards::aurora@2.0") is aurora and aurora in list(boards), True)
        self.check("texts of stores", (repr(boards), str(boards), len(boards)), ("<plaz.Store boards>", "boards", 8))
        name = "boards::aurora@2.0"
        self.check("texts of items", (repr(aurora), str(aurora)), (f"<plaz.Item {name} not installed>", name))
        needed = list(map(str, aurora.needed_items()))[1:3]
        self.check("needed items", needed, ["boards::io-panel@1.0", "tclscripts::pin-report@1.0"])
        others = []
        dead = weakref.ref(plaz.item("計測"), lambda _: others.append(plaz.item("計測")))
        gc.collect()
        self.check("death", (dead(), others[0].name), (None, "計測"))
        self.check("life after it", {plaz.item("計測").name for _ in range(100)}, {"計測"})

    def test_queries(self):
        """Catches: filters that are ignored."""
        known = {"plaz": plaz, "boards": plaz.store("boards")}
        for query, names in QUERIES.items():
            self.check(query, " ".join(item.name for item in eval(query, known)), names)

    def test_wrong_input_is_refused(self):
        """Catches: an exception of another type, a crash, a change made before all arguments were looked at."""
        known = {"item": plaz.item("aurora"), "boards": plaz.store("boards")}
        for expected, calls in REFUSED.items():
            for call in re.split(r"\s*(?:;|\n)\s*", calls.strip()):
                self.refuses(expected, call, **known)
        self.check("nothing was installed", plaz.items(installed=True), [])
        self.check("nothing to do", (plaz.install([]), plaz.refresh([])), ([], []))

    def test_other_interpreters_are_refused(self):
        """Catches: an import that waits for ever."""
        load = f"import sys; sys.path[:0] = [{str(BUILD / 'python')!r}]\ntry: import plaz\nexcept ImportError: done = 1"
        interpreters.run_string(interpreters.create(), load + "\ndone")

    def test_actions_tell_what_they_did(self):
        """Catches: results or progress that get lost, an error told twice or never."""
        steps = []
        with self.assertLogs("plaz", "INFO") as log:
            wanted = ["boards::aurora", plaz.item("aurora"), "string-kit"]
            done = plaz.install(wanted, progress=lambda *step: steps.append(step))
        self.check("good news", ("INFO", "17-1573") in [(r.levelname, r.message_id) for r in log.records], True)
        outcomes = ["aurora 2.0 installed", "string-kit 1.0 installed"]
        self.check("results", [f"{r.name} {r.revision} {r.outcome}" for r in done], outcomes)
        self.check("directory", done[0].directory, plaz.item("aurora").local_directory)
        self.check("steps", (any("Pinbericht" in text for text, _ in steps), steps[-1][1]), (True, 100))
        with self.assertNoLogs("plaz", "ERROR"):
            failed = self.raised(plaz.Error, plaz.uninstall, ["csv-kit", "string-kit"], quiet=True)
        self.check("failure", (failed.message_id, failed.text in str(failed)), ("17-1568", True))
        self.check("its errors", [m.id for m in failed.messages if m.label == "ERROR"], ["17-1568"])
        holders = ["tclscripts::pin-report@1.0, tclscripts::board-check@1.0", "tclscripts::csv-kit@1.1"]
        self.check("its results", [r.outcome for r in failed.results], ["failed", "kept"])
        self.check("who needs them", [r.needed_by for r in failed.results], holders)
        self.check_shown(failed.text, holders[0])
        removed = [f"{r.name} {r.outcome}" for r in plaz.uninstall(["csv-kit", "aurora"])]
        self.check("removal", removed, ["csv-kit removed", "aurora removed"])

    def test_compares_and_repairs_files(self):
        """Catches: damage that is an error or goes unseen, an item left out, a user's work lost or kept unasked."""

        def told(results):
            return [f"{r.name} {r.revision} {r.outcome} {r.changed + r.missing + r.additional}" for r in results]

        self.check("nothing", (plaz.verify(), plaz.repair(), plaz.verify([])), ([], [], []))
        plaz.install(["hikari", "string-kit"], quiet=True)
        hikari = plaz.item("hikari")
        files = [file for file in pathlib.Path(hikari.local_directory).iterdir() if file.is_file()]
        files[0].write_text("mine", "utf-8")
        damaged = f"hikari {hikari.revision} damaged ('{files[0].name}',)"
        whole = f"hikari {hikari.revision} whole ()"
        self.check("object", told([hikari.verify()]), [damaged])
        self.check("store", told(plaz.verify(store="boards"))[-1:], [damaged])
        for repair, kept, outcome in (
            (lambda: plaz.repair(hikari), 1, "repaired"),
            (lambda: plaz.repair("hikari"), 1, "whole"),
            (lambda: [hikari.repair(discard_changes=True)], 1, "repaired"),
            (lambda: [hikari.install(reinstall=True)], 2, "installed"),
        ):
            if outcome != "whole":
                files[0].write_text("mine", "utf-8")
            self.check("outcome", [r.outcome for r in repair()], [outcome])
            self.check("files", told([hikari.verify()]), [whole])
            self.check("kept", len(list(self.home.rglob(f"plaz_kept/*/**/{files[0].name}"))), kept)
        for refused in (plaz.item("aurora").verify, plaz.item("aurora").repair):
            self.check("not installed", self.raised(plaz.Error, refused).message_id, "17-2165")

    def test_plans_and_gives_reasons(self):
        """Catches: a plan that does something, or that is not what is done."""
        planned = [f"{step.name}@{step.revision}" for step in plaz.install("aurora", dry_run=True)]
        self.check("nothing done", plaz.items(installed=True), [])
        self.check("could be", plaz.why_not("aurora"), None)
        plaz.install("aurora", quiet=True)
        self.check(
            "done", sorted(f"{item.name}@{item.revision}" for item in plaz.items(installed=True)), sorted(planned)
        )
        self.check("why", plaz.why("aurora"), ["You asked for boards::aurora@2.0."])
        self.check("order", [item.name for item in plaz.items(sort="name", limit=1, installed=True)], ["aurora"])
        self.check("categories", len(plaz.categories("boards")) > 0, True)

    def test_refreshes_and_updates(self):
        """Catches: an update that leaves the old revision as the newest, a failed refresh that is passed over."""
        plaz.install("aurora@1.1", quiet=True)
        self.check("before", plaz.store("boards").check().outcome, "outdated")
        planned = plaz.refresh("boards", dry_run=True)[0]
        self.check("plan", (planned.outcome, planned.changes.items), ("outdated", ()))
        self.check("refresh", [r.outcome for r in plaz.refresh()], ["refreshed"] * 2)
        self.check("plan again", [r.outcome for r in plaz.refresh(hub=True, dry_run=True)], ["up-to-date"] * 2)
        self.check("update", plaz.item("aurora").update().previous_revision, "1.1")
        self.check("history", [entry.command for entry in plaz.history()][0], "update boards::aurora@1.1")
        self.check("planned undo", [step.step for step in plaz.undo(dry_run=True)], ["remove"] * 6)
        self.check("undo", [r.outcome for r in plaz.undo()], ["removed"] * 6)
        plaz.undo(plaz.history()[0].number)
        self.check("update again", plaz.update("aurora")[0].outcome, "up-to-date")
        shutil.rmtree(self.repositories / "tcl-store.git")
        steps = []
        plaz.uninstall("aurora@2.0", progress=lambda text, percent: steps.append(text))
        self.check("steps", steps, ["Removing Aurora Entwicklungsplatine"])
        failed = self.raised(plaz.Error, plaz.refresh)
        outcomes = ["boards refreshed", "tclscripts failed"]
        self.check("failed refresh", [f"{r.store} {r.outcome}" for r in failed.results], outcomes)
        stop = {"progress": lambda text, percent: 1 / (text.find("boards") < 0)}
        with self.assertLogs("plaz", "ERROR"):
            self.raised(ZeroDivisionError, plaz.refresh, ["tclscripts", "boards"], **stop)

    def test_objects_of_what_is_gone(self):
        """Catches: an object that reaches freed memory, one that comes to stand for another item."""
        kept, gone = plaz.store("tclscripts"), plaz.store("boards")
        items = list(gone) + list(kept)
        self.check("refresh", gone.refresh().outcome, "refreshed")
        self.check("other store", plaz.item("csv-kit"), items[10])
        for stale, use in ((items[0], plaz.install), (gone, plaz.refresh)):
            for name, member in [(n, m) for n, m in vars(type(stale)).items() if not n.startswith("_")]:
                with self.subTest(f"{type(stale).__name__}.{name}"):
                    call = (lambda: getattr(stale, name)) if inspect.isdatadescriptor(member) else getattr(stale, name)
                    self.assertIn(f'"{stale}" is gone', str(self.raised(plaz.StaleObjectError, call)))
            self.check_shown(repr(stale), " gone>")
            self.raised(plaz.StaleObjectError, use, stale)
            plaz.refresh(hub=True)
        self.check("refreshed hub", plaz.store("tclscripts") is kept, False)
        self.check("another object", len({plaz.item("aurora"), items[0]}), 2)
        self.raised(plaz.Error, plaz.set_product, "Solvan", "2024.1")

    def test_calls_can_be_cancelled(self):
        """Catches: a callback's exception lost, a git that outlives Ctrl-C, a hub that refuses work afterwards."""

        def refuse(*_):
            raise ZeroDivisionError

        self.raised(plaz.Cancelled, plaz.install, "aurora", progress=lambda text, percent: False)
        self.raised(ZeroDivisionError, plaz.refresh, progress=refuse)
        logging.getLogger("plaz").setLevel(logging.INFO)
        with unittest.mock.patch("logging.Logger.handle", refuse):
            self.raised(ZeroDivisionError, plaz.item("aurora").install)
        self.check("nothing was installed", plaz.item("aurora").installed, False)
        with self.slow_git() as (started, _):
            interrupt = functools.partial(os.kill, os.getpid(), signal.SIGINT)
            for expected, cancel in ((KeyboardInterrupt, interrupt), (plaz.Cancelled, plaz.cancel)):
                with self.subTest(expected):
                    other = threading.Thread(target=lambda: (wait_for(started), cancel()))
                    other.start()
                    self.raised(expected, plaz.install, "aurora")
                    other.join()
                    self.raised(ProcessLookupError, os.kill, wait_for(started), 0)
                    started.unlink()
        self.check("nothing to cancel", plaz.cancel(), False)
        self.check("work after it", plaz.install("aurora")[0].outcome, "installed")

    def test_other_threads_run_meanwhile(self):
        """Catches: threads held up while git runs, two calls at once, an object's death during a call that harms."""
        used, answers = plaz.items(), []

        def answer(*_):
            answers.append(self.raised(plaz.BusyError, plaz.items))
            answers.append(repr(used[0]))

        with self.slow_git() as (started, go):
            worker = threading.Thread(target=lambda: answers.append(plaz.install("aurora", progress=answer)))
            worker.start()
            wait_for(started)
            for call in ("plaz.items()", "plaz.stores()", "item.name", "item.uninstall()", "plaz.refresh(hub=True)"):
                self.refuses(plaz.BusyError, call, item=used[0])
            self.refuses(plaz.BusyError, 'plaz.params["plaz.enableLog"]')
            died = weakref.ref(used.pop())
            self.check("death", died(), None)
            go.touch()
            worker.join()
        self.check("result", answers[-1][0].outcome, "installed")
        self.check("callbacks", len(answers) > 4, True)
        self.check("state", plaz.item("aurora").installed, True)

    def test_ends_while_threads_wait(self):
        """Catches: a process that ends badly because a thread of it still waits for git; a fork that uses the hub."""
        with self.slow_git() as (started, _):
            succeed(sys.executable, "-c", LEAVING, started)

    def test_settings_are_mappings(self):
        """Catches: credentials in the open, a value that comes back as another type, a preference that is not saved."""
        params, preferences = plaz.params, plaz.preferences
        for settings, name, value, shown in (
            (params, "plaz.enableRemoteAccess", False, False),
            (params, "PLAZ.gitTimeout", 7, 7),
            (params, "plaz.http_proxy", "http://me:word@proxy:8080", "http://***@proxy:8080"),
            (params, "plaz.git_token.board_store", "secret", "***"),
            (preferences, "plaz.http_proxy", ["me:secret@proxy"], ["***@proxy"]),
            (preferences, "PLAZ.git_token.own", ["t"], ["***"]),
            (preferences, "mirror", ["http://me:secret@host"], ["http://***@host"]),
            (preferences, "QSTORES_PATH", ["/straße", "/b"], ["/straße", "/b"]),
        ):
            default = settings.get(name)
            settings[name] = value
            self.check(name, (settings[name], type(settings[name])), (shown, type(shown)))
            if shown != value:
                self.raised(ValueError, settings.__setitem__, name, shown)
            del settings[name]
            self.check(f"default of {name}", settings.get(name), default)
        known = ["plaz.gitTimeout" in params, "none" in params, params.get("none", 3), len(dict(params)) - len(params)]
        self.check("mapping", known, [True, False, 3, 0])
        preferences["QSTORES_PATH"] = ["/straße", "b"]  # the next process runs elsewhere
        self.check(
            "preferences", dict(preferences), {"QSTORES_PATH": ["/straße", pathlib.Path("b").absolute().as_posix()]}
        )
        file = self.home / "preferences.json"
        self.check_shown(file.read_text("utf-8"), "straße")
        hide(file)
        unsaved = self.raised(plaz.Error, preferences.__delitem__, "QSTORES_PATH")
        self.check("cannot be saved", unsaved.message_id, "17-2206")

    def test_stubs_fit_the_module(self):
        """Catches: a function, property or parameter that one of them does not know, or without documentation."""

        stubs = {"__name__": "stubs"}
        text = (TREE / "apps/python/plaz/__init__.pyi").read_text("utf-8")
        exec(compile(text, "__init__.pyi", "exec", __future__.annotations.compiler_flag), stubs)
        examples = {"Store": plaz.store("boards"), "Item": plaz.item("aurora")}

        def public(names):
            return {name for name in names if not name.startswith("_")}

        def parameters(function):
            known = inspect.signature(function).parameters.values()
            return [(each.name, each.default, each.kind == each.KEYWORD_ONLY) for each in known]

        def check_thing(name, stub, real, example=None):
            with self.subTest(name):
                self.assertTrue(inspect.getdoc(real))
                if isinstance(stub, property):
                    self.assertRegex(inspect.getdoc(real), r"^\w.+\.$")
                    found = getattr(example, real.__name__)
                    self.assertEqual(type(found).__name__, stub.fget.__annotations__["return"].split("[")[0])
                    self.raised(AttributeError, setattr, example, real.__name__, 1)
                elif inspect.isfunction(stub):
                    self.assertEqual(parameters(stub), parameters(real))

        described = {name for name, thing in stubs.items() if getattr(thing, "__module__", "") == "stubs"}
        self.check("stubs", described | {*stubs["__annotations__"]}, set(plaz.__all__))
        self.check("module", public(vars(plaz)), set(plaz.__all__))
        for name in examples:
            self.raised(TypeError, stubs[name])  # as in the module, nobody else makes one
        for name in described:
            stub, real = stubs[name], getattr(plaz, name)
            check_thing(name, stub, real)
            if inspect.isclass(stub):
                fields = {*vars(stub).get("__annotations__", {})}
                own_fields = getattr(real, "_fields", vars(plaz.Error("")) if real is plaz.Error else ())
                self.check(f"fields of {name}", fields, set(own_fields))
                members = public(vars(stub)) - fields
                self.check(f"members of {name}", members, public(vars(real)) - fields)
                for member in members & public(vars(real)):
                    check_thing(f"{name}.{member}", vars(stub)[member], vars(real)[member], examples.get(name))

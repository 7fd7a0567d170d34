"""Runs the real program on a sample hub of real git repositories.

    shell_test.py PLAZ MAKE_SAMPLE_HUB PRODUCT_DATA [unittest arguments]
"""

import contextlib
import json
import os
import pathlib
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PLAZ, MAKE_SAMPLE_HUB, PRODUCT_DATA = (pathlib.Path(arg).resolve() for arg in sys.argv[1:4])


SCRATCH = tempfile.TemporaryDirectory(prefix="plaz-shell-")  # gone at the end of the process
SAMPLE = pathlib.Path(SCRATCH.name) / "sample"


class ShellTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run([sys.executable, MAKE_SAMPLE_HUB, SAMPLE, "--product-data", PRODUCT_DATA], check=True,
                       stdout=subprocess.DEVNULL)

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(dir=SCRATCH.name))
        self.data = self.dir / "data"
        shutil.copytree(SAMPLE / "data", self.data)
        self.catalog_file = self.data / "plaz/storesdata/tcl-store/scripts_catalog.json"
        (self.dir / "home").mkdir()
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("GDA_", "ZENTOR_", "GIT_", "PLAZ_"))}
        self.env.update(HOME=str(self.dir / "home"), GDA_APPDATA_DIR=str(self.dir / "home"), LC_ALL="C.UTF-8",
                        GDA_DATA_DIR=f"{self.data}{os.pathsep}{PRODUCT_DATA}")

    def run_plaz(self, *args, **env):
        return subprocess.run([PLAZ, *args], cwd=self.dir, env={**self.env, **env}, encoding="utf-8", timeout=120,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def run_json(self, *args, status=0, **env):
        result = self.run_plaz("--json", *args, **env)
        self.assertEqual(result.returncode, status, result.stderr)
        document = json.loads(result.stdout)
        self.assertEqual((document["ok"], "error" in document), (status == 0, status != 0))
        return document

    def succeed(self, *args):
        result = self.run_plaz(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def get_installed(self):
        items = self.run_json("items", "--installed", "--all-revisions")["items"]
        for item in items:
            self.assertTrue((pathlib.Path(item["local_directory"]) / "item.json").is_file(), item)
        return {f"{i['store']}::{i['name']}@{i['revision']}": (i["installation_mode"], i["reference_count"]) for i in items}

    def edit(self, file, change):
        """Lets @p change work on a metadata file of the hub."""
        content = json.loads((self.data / "plaz" / file).read_text())
        change(content)
        (self.data / "plaz" / file).write_text(json.dumps(content))

    def edit_script(self, name, change):
        """Lets @p change work on an entry of the catalog of scripts, and on its oldest revision."""
        entries = lambda catalog: (item for item in catalog["catalog"]["items"] if item["name"] == name)
        self.edit(self.catalog_file, lambda catalog: [change(item, item["revisions"][0]) for item in entries(catalog)])

    def lay_git(self, script, certificates="-----BEGIN CERTIFICATE-----"):
        """Third-party programs of the test's own, with @p script in git's place (none: no git)."""
        top = self.dir / "tps/win64/git-2.45.0"
        for file, text in (("cmd/git.exe", script), ("mingw64/etc/ssl/certs/ca-bundle.crt", certificates)):
            (top / file).parent.mkdir(parents=True)
            if text:
                (top / file).write_text(text)
                (top / file).chmod(0o755)
        self.env["GDA_TPS_DIR"] = str(self.dir / "tps")

    def test_lists_what_the_hub_offers(self):
        """Catches: stores or items lost on the way, filters that are ignored, columns out of line."""
        stores = self.run_json("stores")["qstores"]
        self.assertEqual([(s["name"], s["store_type"], s["item_count"], s["installed_count"]) for s in stores],
                         [("boards", "board", 8, 0), ("tclscripts", "ced", 8, 0)])
        names = [(i["store"], i["name"], i["revision"]) for i in self.run_json("items", "*c[ls]*k*")["items"]]
        self.assertEqual(names, [("boards", "clocking", "1.1"), ("tclscripts", "csv-kit", "1.1"),
                                 ("tclscripts", "clocking", "1.0")])
        text = self.run_plaz("items", "--store", "boards").stdout
        self.assertIn("pr\u00fcfadapter", text)
        self.assertNotIn("csv-kit", text)
        info = self.run_json("info", "aurora")["item"]
        self.assertEqual([(d["store"], d["item"], d["revision"], d["installed"]) for d in info["dependencies"]],
                         [("boards", "connectors-common", "", False), ("boards", "io-panel", "1.0", False),
                          ("tclscripts", "pin-report", "", False), ("tclscripts", "board-check", "", False)])
        text = self.run_plaz("info", "aurora@1.1").stdout
        for part in ("boards::aurora@1.1", "boards::io-panel@1.0", "not installed"):
            self.assertIn(part, text)

    def test_installs_with_dependencies_and_removes_them_again(self):
        """Catches: what one process installs unknown to the next, wrong counts, leftovers after the last holder went."""
        first = self.run_json("install", "aurora")
        self.assertEqual([(i["name"], i["revision"], i["outcome"]) for i in first["items"]], [("aurora", "2.0", "installed")])
        self.assertTrue(first["messages"])
        self.assertEqual(self.get_installed(), {
            "boards::aurora@2.0": ("user", 0), "boards::connectors-common@1.0": ("tool", 2),
            "boards::io-panel@1.0": ("tool", 1), "tclscripts::pin-report@1.0": ("tool", 1),
            "tclscripts::board-check@1.0": ("tool", 1), "tclscripts::csv-kit@1.1": ("tool", 2),
            "tclscripts::string-kit@1.0": ("tool", 2), "tclscripts::text-tables@1.0": ("tool", 1)})
        holders = self.run_json("info", "csv-kit")["item"]["dependants"]
        self.assertEqual([i["name"] for i in holders], ["pin-report", "board-check"])
        self.assertIn("dependency", self.run_plaz("items", "csv-kit").stdout)

        self.assertEqual(self.run_json("uninstall", "csv-kit", status=1)["messages"][0]["id"], "17-1568")
        quiet = self.succeed("--quiet", "uninstall", "aurora")
        self.assertEqual((quiet.stdout, quiet.stderr), ("", ""))
        self.assertEqual(self.get_installed(), {})

    def test_refreshed_catalogs_outlive_the_process(self):
        """Catches: a restart that goes back to what was shipped."""
        shipped = self.run_json("items", "--all-revisions")["items"]
        refreshed = self.run_json("refresh")["qstores"]
        self.assertEqual([store["outcome"] for store in refreshed], ["refreshed", "refreshed"])
        self.assertEqual([store["outcome"] for store in self.run_json("check")["qstores"]], ["up-to-date"] * 2)
        shutil.rmtree(self.data / "plaz/storesdata")
        names = [(i["name"], i["revision"]) for i in self.run_json("items", "--all-revisions")["items"]]
        self.assertEqual(names, [(i["name"], i["revision"]) for i in shipped])
        self.assertIn("Platinenprüfung", self.run_plaz("items").stdout)
        self.assertEqual(self.run_plaz("refresh", "nonsense").returncode, 1)

    def test_moved_store_stays_where_it_was_put(self):
        """Catches: a moved store that is forgotten, or moved to a place that cannot hold it."""
        self.succeed("relocate", "tclscripts", "elsewhere")
        self.succeed("refresh", "tclscripts")
        self.succeed("install", "csv-kit")
        self.assertTrue((self.dir / "elsewhere/tcl-store/scripts/csv-kit/item.json").is_file())
        self.assertEqual(self.run_plaz("relocate", "boards", "elsewhere/tcl-store/scripts/csv-kit/item.json").returncode, 1)

    def test_updates_and_keeps_modes(self):
        """Catches: an update that turns a dependency into the user's, drops the older revision, or never ends."""
        for name in ("aurora@1.1", "hikari"):
            self.succeed("install", name)
        self.assertEqual([i["name"] for i in self.run_json("items", "--outdated")["items"]], ["aurora"])
        updated = self.run_json("update", "aurora")["items"]
        self.assertEqual([(i["revision"], i["previous_revision"], i["outcome"]) for i in updated], [("2.0", "1.1", "updated")])
        modes = {item: mode for item, (mode, _) in self.get_installed().items()}
        self.assertEqual((modes["boards::aurora@1.1"], modes["boards::aurora@2.0"]), ("user", "user"))
        self.assertEqual(self.get_installed()["boards::io-panel@1.0"], ("tool", 2))  # asked for in that revision
        self.assertIn("17-2186", self.succeed("update", "--all").stderr)
        several = self.run_json("uninstall", "aurora", status=1)["error"]
        self.assertTrue("boards::aurora@1.1" in several and "boards::aurora@2.0" in several, several)

    def test_updates_where_one_revision_is_kept(self):
        """Catches: mode and count of the replaced revision lost, both revisions listed as installed, a commit that
        changed under an unchanged revision and is never fetched, or is fetched for ever."""
        newest = self.catalog_file.read_text()
        self.edit_script("csv-kit", lambda item, oldest: item.update(oldest, latest_revision="1.0"))
        self.succeed("install", "pin-report")
        before = self.get_installed()
        self.assertEqual(before["tclscripts::csv-kit@1.0"], ("tool", 1))
        self.catalog_file.write_text(newest)
        head = subprocess.run(["git", "rev-parse", "main"], cwd=SAMPLE / "repos/tcl-store.git", check=True,
                              encoding="utf-8", stdout=subprocess.PIPE).stdout.strip()
        self.edit_script("text-tables", lambda *entries: [entry.update(commit_id=head) for entry in entries])
        self.assertNotEqual(self.run_json("info", "text-tables")["item"]["installed_commit_id"], head)
        self.assertEqual([i["name"] for i in self.run_json("items", "--outdated")["items"]], ["text-tables", "csv-kit"])
        self.assertEqual([i["outcome"] for i in self.run_json("update", "--all")["items"]], ["updated"] * 2)
        self.assertEqual(self.run_json("items", "--outdated")["items"], [])
        self.assertEqual(self.run_json("info", "text-tables")["item"]["installed_commit_id"], head)
        before["tclscripts::csv-kit@1.1"] = before.pop("tclscripts::csv-kit@1.0")
        self.assertEqual(self.get_installed(), {**before, "tclscripts::string-kit@1.0": ("tool", 1)})
        self.succeed("uninstall", "pin-report")
        self.assertEqual(self.get_installed(), {})

    def test_refuses_wrong_usage(self):
        """Catches: slips of the command line that count as failures of the hub, or that leave a script without JSON."""
        for args in ([], ["bogus"], ["stores", "--bogus"], ["items", "a", "b"], ["install"], ["install", "a@"],
                     ["install", "::a"], ["info", "a", "b"], ["update"], ["update", "--all", "a"], ["validate"],
                     ["--set", "plaz.gitTimeout", "stores"], ["--set", "no.such=1", "stores"],
                     ["--set", "plaz.enableLog=perhaps", "stores"]):
            with self.subTest(args=args):
                plain = self.run_plaz(*args)
                self.assertEqual((plain.returncode, plain.stdout), (2, ""))
                self.assertIn("--help", plain.stderr)
                self.assertTrue(self.run_json(*args, status=2)["error"])
        secret = self.run_plaz("--set", "plaz.no_such_token=geheim", "stores")
        self.assertNotIn("geheim", secret.stderr)
        for args in (["--help"], ["install", "--help"], ["--version"]):
            self.succeed(*args)
            self.run_json(*args)

    def test_says_why_it_failed(self):
        """Catches: failures that exit with 0, pick a candidate by themselves or do not name what there is."""
        for args, told in ((["install", "nonsense"], "nonsense"), (["info", "arora"], "aurora"),
                           (["install", "clocking"], "boards::clocking@1.1, tclscripts::clocking@1.0"),
                           (["install", "hikari", "nonsense"], "nonsense"), (["info", "aurora@9"], "boards::aurora@1.1"),
                           (["uninstall", "hikari"], "not installed"), (["update", "hikari"], "not installed"),
                           (["items", "--store", "nope"], "tclscripts")):
            with self.subTest(args=args):
                plain = self.run_plaz(*args)
                self.assertEqual(plain.returncode, 1)
                self.assertIn(told, plain.stderr)
                self.assertIn(told, self.run_json(*args, status=1)["error"])
        self.assertEqual(self.get_installed(), {})
        off = self.run_json("--set", "plaz.enableDataAccess=false", "items")
        (self.data / "plaz/plaz.json").unlink()
        for document, message in ((off, "17-1557"), (self.run_json("items", status=1), "17-1569")):
            self.assertEqual(([m["id"] for m in document["messages"]], document.get("items", [])), ([message], []))
        with open("/dev/full", "w") as full:
            self.assertEqual(subprocess.run([PLAZ, "params"], env=self.env, stdout=full, stderr=subprocess.DEVNULL).returncode, 1)

    def test_json_stays_alone_on_standard_output(self):
        """Catches: the debug log or a child writing between the brackets of the document."""
        result = self.run_plaz("--json", "--set", "plaz.enableLog=true", "install", "string-kit")
        self.assertEqual(json.loads(result.stdout)["items"][0]["outcome"], "installed")
        self.assertIn("Inside HSCPlazMgr::initHub", result.stderr)

    def test_fails_without_git(self):
        """Catches: a missing git that ends in a crash, in silence or in an item marked as installed."""
        self.lay_git(None)
        ids = [message["id"] for message in self.run_json("install", "string-kit", status=1)["messages"]]
        self.assertTrue("17-1928" in ids and "17-1567" in ids, ids)
        self.assertEqual(self.get_installed(), {})

    def test_ctrl_c_cancels(self):
        """Catches: a Ctrl-C that waits for git, leaves it running, is told as a failure of git or costs a catalog."""
        mark = self.dir / "git.pid"
        self.lay_git(f"#!/bin/sh\necho $$ > {mark}.new && mv {mark}.new {mark}\necho fatal: stopped\nexec sleep 100\n")
        for args, results, begun in ((["install", "string-kit", "text-tables"], "items", 1), (["refresh"], "qstores", 1),
                                     (["refresh", "--hub"], "qstores", 0), (["doctor"], "checks", 0)):
            with self.subTest(args=args):
                process = subprocess.Popen([PLAZ, "--json", *args], cwd=self.dir, env=self.env, encoding="utf-8",
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while not mark.exists() and process.poll() is None and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertTrue(mark.exists())
                process.send_signal(signal.SIGINT)
                out, err = process.communicate(timeout=20)
                self.assertEqual(process.returncode, 130, err)
                self.assertNotIn("stopped", out + err)
                self.assertEqual((json.loads(out)["ok"], len(json.loads(out)[results])), (False, begun))
                with self.assertRaises(ProcessLookupError):
                    os.kill(int(mark.read_text()), 0)
                mark.unlink()
        self.assertEqual(self.get_installed(), {})
        self.assertEqual(len(self.run_json("items")["items"]), 16)

    def test_refreshes_the_hub_itself(self):
        """Catches: a new store that cannot be named at once, a failed one that is passed over or stops the others, and
        a hub that cannot be fetched but counts as refreshed."""
        tree = self.dir / "hub"
        git = ["git", "-C", tree, "-c", "user.name=a", "-c", "user.email=a@example.org"]
        subprocess.run(["git", "clone", "--quiet", SAMPLE / "repos/hub.git", tree], check=True)
        hub = json.loads((tree / "plaz.json").read_text())
        stores = hub["plaz"]["qstores"]
        more = self.dir / "more.git"  # what a store's branch is called is known once its metadata has come from "master"
        subprocess.run(["git", "clone", "--quiet", "--bare", SAMPLE / "repos/tcl-store.git", more], check=True)
        subprocess.run(["git", "-C", more, "branch", "master", "main"], check=True)
        for name, url in (("more", more.as_uri()), ("gone", (self.dir / "nowhere").as_uri())):
            stores.append({**stores[1], "name": name, "url": url, "config": {**stores[1]["config"], "root": name}})
        (tree / "plaz.json").write_text(json.dumps(hub))
        subprocess.run([*git, "commit", "--quiet", "--all", "--message", "More stores"], check=True)
        self.edit("plaz_config.json", lambda config: config["plaz"]["remote_repository"].update(url=tree.as_uri()))

        refreshed = self.run_json("refresh", "--hub", "more", status=1)["qstores"]
        self.assertEqual([(s["name"], s["outcome"]) for s in refreshed], [("more", "refreshed"), ("gone", "failed")])
        self.assertEqual(len(self.run_json("items", "--store", "more")["items"]), 8)
        self.assertIn("tclscripts, more, gone", self.run_plaz("refresh", "--hub", "nonsense").stderr)
        self.edit("plaz_config.json", lambda config: config["plaz"]["remote_repository"].update(url="gone"))
        self.assertEqual(self.run_json("refresh", "--hub", status=1)["messages"][-1]["id"], "17-2194")

    def test_check_without_an_answer_is_no_good_news(self):
        """Catches: a remote that is gone, or has lost the branch, told as up to date."""
        self.succeed("refresh")
        self.edit("plaz.json", lambda hub: hub["plaz"]["qstores"][1].update(url=(self.dir / "nowhere").as_uri()))
        document = self.run_json("check", status=1)
        self.assertEqual([store["outcome"] for store in document["qstores"]], ["up-to-date", "unknown"])
        self.assertIn("nowhere", document["error"])
        subprocess.run(["git", "init", "--quiet", "--bare", self.dir / "nowhere"], check=True)
        self.assertIn("no branch", self.run_json("check", "tclscripts", status=1)["error"])

    def test_shows_progress_on_a_terminal(self):
        """Catches: a progress line without the store's number, its step or its percentage."""
        terminal, side = pty.openpty()
        process = subprocess.Popen([PLAZ, "refresh"], env=self.env, cwd=self.dir, stdout=subprocess.DEVNULL, stderr=side)
        os.close(side)
        shown = b""
        with contextlib.suppress(OSError):  # the terminal's end
            while part := os.read(terminal, 4096):
                shown += part
        os.close(terminal)
        self.assertEqual(process.wait(timeout=60), 0)
        for text in (b"1/2   0% Fetching Sample boards", b"2/2  50% Describing items of Sample Tcl scripts"):
            self.assertIn(text, shown)

    def test_doctor_finds_what_is_wrong_and_nothing_else(self):
        """Catches: a fault that is passed over, one that drags sound parts along, secrets told, anything written."""
        git = shutil.which("git")
        stalling = f'#!/bin/sh\ncase "$*" in *ls-remote*) exec sleep 100 ;; esac\nexec {git} "$@"\n'
        nowhere = {"url": "https://geheim:geheim@127.0.0.1:1/nowhere"}

        def damage_database():
            self.succeed("install", "string-kit")
            next(self.dir.glob("home/**/ced_store/.plaz/plaz_local_db.json")).write_text("{")

        def lose(name):
            self.succeed("refresh", "tclscripts")
            shutil.move(next(self.dir.glob(f"home/**/ced_store/.plaz/.index/{name}")), self.dir / "lost")

        def change_stores(first, change):
            self.edit("plaz.json", lambda hub: [store.update(change) for store in hub["plaz"]["qstores"][first:]])

        cases = {  # what is done, options, what is found
            "nothing": (lambda: self.succeed("refresh", "--hub"), [], []),
            "no git": (lambda: self.succeed("refresh") and self.lay_git(None), [], ["problem: git"]),
            "old git": (lambda: self.lay_git("#!/bin/sh\necho git version 2.20.1\n"), [], ["problem: git"]),
            "no bundle": (lambda: self.lay_git(f'#!/bin/sh\nexec {git} "$@"\n', ""), [], ["warning: certificates"]),
            "stalling server": (lambda: self.lay_git(stalling), ["boards", "--set", "plaz.gitTimeout=1"],
                                ["problem: hub: remote", "problem: store boards: remote"]),
            "area": (lambda: self.env.update(ZENTOR_PLAZ_USERAREA_ROOT_DIR=str(self.catalog_file)), [],
                     ["problem: user area"]),
            "hub": (lambda: (self.data / "plaz/plaz.json").unlink(), [], ["problem: hub: metadata"]),
            "catalog": (lambda: self.catalog_file.write_text("{"), [], ["problem: store tclscripts: catalog"]),
            "database": (damage_database, [], ["problem: store tclscripts: database"]),
            "marker": (lambda: lose(".done"), [], ["warning: store tclscripts: working copy"]),
            "objects": (lambda: lose(".git/objects/pack"), [], ["problem: store tclscripts: working copy"]),
            "proxy": (lambda: self.succeed("refresh", "boards"),
                      ["--set", "plaz.http_proxy=http://geheim:geheim@[::1]:1"], ["warning: store boards: working copy"]),
            "remote": (lambda: change_stores(1, nowhere), [], ["problem: store tclscripts: remote"]),
            "private": (lambda: change_stores(0, {"is_private": True}),
                        ["--set", "plaz.git_token.board_store=geheim"], ["problem: store tclscripts: credentials"]),
            "switch": (lambda: None, ["--set", "plaz.enableRemoteAccess=false"],
                       ["problem: parameter plaz.enableRemoteAccess"]),
        }
        for name, (make_fault, options, expected) in cases.items():
            with self.subTest(name=name):
                self.setUp()
                (self.dir / "tmp").mkdir()
                make_fault()
                before = sorted(self.dir.rglob("*"))
                document = self.run_json("doctor", *options, TMPDIR=str(self.dir / "tmp"),
                                         status=1 if "problem" in str(expected) else 0)
                self.assertEqual([f"{c['state']}: {c['subject']}" for c in document["checks"] if c["advice"]], expected)
                self.assertTrue(all(bool(c["advice"]) == (c["state"] != "ok") for c in document["checks"]))
                self.assertNotIn("geheim", json.dumps(document))
                self.assertEqual(sorted(self.dir.rglob("*")), before)
        last = self.run_plaz("doctor", "--quiet").stdout.splitlines()
        self.assertRegex(last[-1], r"^\d+ checks: \d+ ok, 0 with a warning, 0 with a problem$")
        self.assertEqual(len(last), 1)

    def test_validates_metadata_files(self):
        """Catches: broken files that pass, whole ones that do not, kinds taken for one another."""
        self.succeed("install", "string-kit")
        database = next(self.dir.glob("home/**/plaz_local_db.json"))
        stores = self.data / "plaz/storesdata"
        good = {self.data / "plaz/plaz.json": "hub", self.data / "plaz/plaz_config.json": "configuration",
                stores / "tcl-store/tcl_store.json": "store", self.catalog_file: "item catalog", database: "database",
                next(stores.glob("**/item.json")): "item"}
        files = self.run_json("validate", *good)["files"]
        self.assertEqual([(f["kind"], f["findings"]) for f in files], [(kind, []) for kind in good.values()])

        hub = json.loads((self.data / "plaz/plaz.json").read_text())
        del hub["plaz"]["qstores"][1]["name"]
        bad = {"no.json": ("", "no such file"), "half.json": ("{\"plaz\":", "line 1"), "other.json": ("[1]", "none of"),
               "hub.json": (json.dumps(hub), "/plaz/qstores/1"),
               "newer.json": (json.dumps({**hub, "_major": 9}), "plaz_9_0.json")}
        for name, (text, told) in bad.items():
            with self.subTest(name=name):
                if text:
                    (self.dir / name).write_text(text)
                file = self.run_json("validate", name, status=1)["files"][0]
                self.assertFalse(file["valid"])
                self.assertIn(told, file["findings"][0])

    def test_tells_paths_and_parameters(self):
        """Catches: a rule that is told but not in force, secrets on the screen, hidden parameters listed."""
        area = self.dir / "area"
        document = self.run_json("paths", ZENTOR_PLAZ_USERAREA_ROOT_DIR=str(area))
        paths = {path["name"]: path for path in document["paths"]}
        self.assertEqual((paths["user area"]["path"], paths["user area"]["chosen_by"]),
                         (str(area), "variable ZENTOR_PLAZ_USERAREA_ROOT_DIR"))
        for name in ("git", "hub metadata", "configuration", "schema root"):
            self.assertTrue(paths[name]["exists"], name)
        self.assertEqual([store["name"] for store in document["qstores"]], ["boards", "tclscripts"])
        broken = self.run_plaz("paths", ZENTOR_PLAZ_USER_REPO_PATH=str(self.dir / "missing"))
        self.assertEqual(broken.returncode, 0)
        self.assertIn("ZENTOR_PLAZ_USER_REPO_PATH", broken.stdout)

        shown = self.run_plaz("params", "plaz.*", "--set", "plaz.git_token.board_store=geheim",
                              "--set", "plaz.http_proxy=me:geheim@proxy").stdout
        self.assertEqual(shown.count("***"), 2)
        self.assertNotIn("geheim", shown)
        self.assertNotIn("plaz.gitTimeout", shown)
        params = self.run_json("params", "plaz.gitT*", "--hidden", "--set", "plaz.gitTimeout=7")["params"]
        self.assertEqual([(p["name"], p["value"], p["default"], p["type"]) for p in params],
                         [("plaz.gitTimeout", "7", "1000", "int")])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])

"""Runs the commands of the real program that look at a hub, its files and its settings."""

import json
import shutil

from support.hubtest import PLAZ, HubTest, hide, run


class InspectionTest(HubTest):
    def test_doctor_finds_what_is_wrong_and_nothing_else(self):
        """Catches: a fault that is passed over, one that drags sound parts along, secrets told, anything written."""
        git = f'exec {shutil.which("git")} "$@"'
        silent = f'case "$*" in *ls-remote*) exec sleep 100 ;; esac\n{git}'
        remotes = "problem: hub: remote, problem: store boards: remote"
        proxy = "--set plaz.http_proxy=http://geheim:geheim@[::1]:1"
        token, switch = "--set plaz.git_token.board_store=geheim", "plaz.enableRemoteAccess"
        private, nowhere = {"is_private": True}, {"url": "https://geheim:geheim@127.0.0.1:1/nowhere"}
        blocked, damaged = {"ZENTOR_PLAZ_USERAREA_ROOT_DIR": PLAZ}, "problem: store tclscripts: database"

        def lose(name):
            self.run_plaz("refresh tclscripts")
            shutil.move(next(self.home.glob(f"**/ced_store/.plaz/.index/{name}")), self.dir / "lost")

        def harm_database(harm):
            self.run_plaz("install string-kit")
            harm(next(self.home.glob("**/ced_store/.plaz/plaz_local_db.json")))

        for name, make_fault, options, expected in (
            ("nothing", lambda: self.run_plaz("refresh --hub"), "", ""),
            ("no git", lambda: self.run_plaz("refresh") and self.lay_git(None), "", "problem: git"),
            ("old git", lambda: self.lay_git("echo git version 2.20.1"), "", "problem: git"),
            ("no bundle", lambda: self.lay_git(git, bundle=None), "", "warning: certificates"),
            ("silent server", lambda: self.lay_git(silent), "boards --set plaz.gitTimeout=1", remotes),
            ("area", lambda: self.env.update(blocked), "", "problem: user area"),
            ("hub", lambda: self.hub_file.unlink(), "", "problem: hub: metadata"),
            ("catalog", lambda: self.catalog_file.write_text("{"), "", "problem: store tclscripts: catalog"),
            ("database", lambda: harm_database(lambda file: file.write_text("{")), "", damaged),
            ("record", lambda: harm_database(hide), "", damaged),
            ("marker", lambda: lose(".done"), "", "warning: store tclscripts: working copy"),
            ("objects", lambda: lose(".git/objects/pack"), "", "problem: store tclscripts: working copy"),
            ("proxy", lambda: self.run_plaz("refresh boards"), proxy, "warning: store boards: working copy"),
            ("remote", lambda: self.edit_stores(nowhere, first=1), "", "problem: store tclscripts: remote"),
            (
                "preference",
                lambda: self.run_plaz("set plaz.https_proxy x"),
                "--product kvq",
                "problem: git, warning: preference plaz.https_proxy",
            ),
            ("private", lambda: self.edit_stores(private), token, "problem: store tclscripts: credentials"),
            ("switch", lambda: None, f"--set {switch}=false", f"problem: parameter {switch}"),
        ):
            with self.subTest(name):
                self.setUp()
                make_fault()
                (self.dir / "tmp").mkdir()
                before = sorted(self.dir.rglob("*"))
                status = 1 if "problem" in expected else 0
                checks = self.run_json(f"doctor {options}", status, TMPDIR=str(self.dir / "tmp"))["checks"]
                self.assertEqual(", ".join(f"{c['state']}: {c['subject']}" for c in checks if c["advice"]), expected)
                self.assertEqual([c for c in checks if bool(c["advice"]) == (c["state"] == "ok")], [])
                self.assertNotIn("geheim", json.dumps(checks))
                self.assertEqual("right to read" in json.dumps(checks), name == "record")
                self.assertEqual("Debian" in json.dumps(checks), name in ("no git", "preference"))
                self.assertEqual(sorted(self.dir.rglob("*")), before)
        ways = {
            "variable PLAZ_ENABLEREMOTEACCESS": ("doctor", {"PLAZ_ENABLEREMOTEACCESS": "no"}),
            "--set": (f"doctor --set {switch}=false", {}),
            f"plaz set {switch} true": ("doctor", {}),
        }
        self.run_plaz(f"set {switch} false")
        for way, (command, env) in ways.items():
            advice = [c["advice"] for c in self.run_json(command, 1, **env)["checks"] if c["subject"].endswith(switch)]
            self.check(way, way in advice[0], True)
        self.run_plaz(f"unset {switch}")
        last = self.run_plaz("doctor --quiet").stdout
        self.assertRegex(last, r"^\d+ checks: \d+ ok, 0 with a warning, 0 with a problem\n$")

    def test_validates_metadata_files(self):
        """Catches: broken files that pass, whole ones that do not, kinds taken for one another."""
        self.run_plaz("install string-kit")
        stores, database = self.data / "plaz/storesdata", next(self.home.glob("**/plaz_local_db.json"))
        store, item = stores / "tcl-store/tcl_store.json", next(stores.glob("**/item.json"))
        kinds = ["hub", "configuration", "store", "item catalog", "database", "item"]
        command = f"validate {self.hub_file} {self.config_file} {store} {self.catalog_file} {database} {item}"
        self.expect(command, "files: kind findings", *(f"{kind} []" for kind in kinds))
        hub = json.loads(self.hub_file.read_text())
        del hub["plaz"]["qstores"][1]["name"]
        for name, text, told in (
            ("missing", None, "no such file"),
            ("no\udcff", None, "no such file"),  # bytes that are no UTF-8
            ("half", '{"plaz":', "line 1"),
            ("other", "[1]", "none of"),
            ("incomplete", json.dumps(hub), "/plaz/qstores/1"),
            ("newer", json.dumps({**hub, "_major": 9}), "plaz_9_0.json"),
        ):
            if text:
                (self.dir / name).write_text(text)
            file = self.run_json(f"validate {name}", status=1)["files"][0]
            self.check(name, (file["valid"], told in file["findings"][0]), (False, True))

    def test_tells_paths(self):
        """Catches: a rule that is told but not in force, a store without a place, a wrong variable that stops it."""
        self.env["ZENTOR_PLAZ_USERAREA_ROOT_DIR"] = str(self.dir / "area")
        told = self.ask("paths", "paths: name exists path chosen_by")
        self.check_shown(told, f"user area False {self.dir / 'area'} variable ZENTOR_PLAZ_USERAREA_ROOT_DIR")
        for name in ("git", "hub metadata", "configuration", "schema root"):
            self.check(name, [line for line in told if line.startswith(f"{name} True")] != [], True)
        self.expect("paths", "qstores: name", "boards", "tclscripts")
        self.env["ZENTOR_PLAZ_USER_REPO_PATH"] = str(self.dir / "missing")
        self.check_shown(self.run_plaz("paths").stdout, "ZENTOR_PLAZ_USER_REPO_PATH")
        self.env["ZENTOR_PLAZ_LOCAL_ROOT_DIR"] = str(self.dir / "none")
        told = self.ask("paths", "paths: name exists path chosen_by")
        self.check_shown(told, f"configuration True {self.dir / 'data/plaz/plaz_config.json'} variable GDA_DATA_DIR")

    def test_tells_parameters(self):
        """Catches: secrets on the screen, hidden parameters listed, values that are not those in force."""
        secrets = "--set plaz.git_token.board_store=geheim --set plaz.http_proxy=me:geheim@proxy"
        shown = self.run_plaz(f"params plaz.* {secrets}").stdout
        self.check("masked values", shown.count("***"), 2)
        self.check_shown(shown, never=["geheim", "plaz.gitTimeout"])
        command = "params plaz.gitT* --hidden --set plaz.gitTimeout=7"
        self.expect(command, "params: name value default type", "plaz.gitTimeout 7 1000 int")

    def test_keeps_parameters(self):
        """Catches: a value that the next run has forgotten, a secret on a command line or shown, values of no use."""
        told = "params: name value source"
        self.expect("set plaz.gitTimeout 7", told, "plaz.gitTimeout 7 user")
        self.expect("params plaz.gitT* --hidden --set plaz.gitTimeout=8", told, "plaz.gitTimeout 8 command line")
        for bad in ("gitTimeout -1", "http_proxy ftp://x", "certificateFile none", "git_token.board_store t", "none x"):
            self.run_plaz(f"set -- plaz.{bad}", status=1)
        token = run(PLAZ, "set", "plaz.git_token.board_store", env=self.env, input="geheim\n")
        self.check("token", (token.returncode, "geheim" in token.stdout + token.stderr), (0, False))
        self.expect("unset plaz.git_token.board_store", told, "plaz.git_token.board_store - default")

"""Makes what a case begins with: a user with a hub of two stores, one to be spoilt and a good one behind it."""

import copy
import hashlib
import json
import pathlib
import shutil
import zlib

from support.hubtest import PRODUCT_DATA, SCRATCH, make_env

DECOY = "d3coy-fr0m-0utside"  # stands in files that nobody has asked for
USER, SECRETS = "somebody", {road: f"c4nary-{road}-t0ken" for road in ("param", "config", "url", "proxy")}


class Link(str):
    """The target of a symbolic link."""


class Entry(tuple):
    """Mode and id of a tree's entry, as they are to stand there."""


class Repository:
    """Writes a bare repository, object by object, so that it may hold what git would never make."""

    def __init__(self, directory):
        self.directory = directory
        (directory / "refs/heads").mkdir(parents=True, exist_ok=True)
        (directory / "HEAD").write_text("ref: refs/heads/main\n")

    def put(self, kind, content):
        data = f"{kind} {len(content)}\0".encode() + content
        name = hashlib.sha1(data).hexdigest()
        file = self.directory / "objects" / name[:2] / name[2:]
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_bytes(zlib.compress(data, 1))
        return name

    def put_tree(self, entries):
        """@param entries  names and contents, in pairs: bytes, text, Link, Entry, or the same of a tree"""
        rows = []
        for name, content in entries.items() if isinstance(entries, dict) else entries:
            if isinstance(content, (dict, list)):
                content = Entry(("40000", self.put_tree(content)))
            elif not isinstance(content, Entry):
                data = content if isinstance(content, bytes) else content.encode("utf-8", "surrogateescape")
                content = Entry(("120000" if isinstance(content, Link) else "100644", self.put("blob", data)))
            key = name.encode("utf-8", "surrogateescape")
            row = f"{content[0]} ".encode() + key + b"\0" + bytes.fromhex(content[1])
            rows.append((key + b"/" * (content[0] == "40000"), row))
        return self.put("tree", b"".join(row for _, row in sorted(rows)))

    def commit(self, entries, parent=""):
        """@return the commit's id, which becomes that of "main" """
        who = "A <a@example.org> 1700000000 +0000"
        lines = [f"tree {self.put_tree(entries)}", *([f"parent {parent}"] if parent else [])]
        commit = self.put("commit", "\n".join([*lines, f"author {who}", f"committer {who}", "", "New\n"]).encode())
        (self.directory / "refs/heads/main").write_text(f"{commit}\n")
        return commit


def nest(files):
    """@return the tree of files that are named by their paths"""
    tree = {}
    for path, content in files.items():
        *folders, name = path.split("/")
        place = tree
        for folder in folders:
            place = place.setdefault(folder, {})
        place[name] = content
    return tree


def describe(name, **more):
    """An item's metadata file."""
    infra = {"name": name, "display": f"The {name}", "revision": "1.0", "dependencies": [], "is_active": True, **more}
    return {"_major": 1, "_minor": 0, "config": {"items": [{"infra": infra}], "_major": "1", "_minor": "0"}}


def offer(name, **more):
    """An item's entry in a catalog."""
    revisions, folder = [{"revision": "1.0", "commit_id": "", "history": ""}], f"items/{name}"
    entry = {"name": name, "root": folder, "company": "c", "latest_revision": "1.0", "commit_id": ""}
    return {**entry, "config": {"root": folder, "metadata_file": "item.json"}, "revisions": revisions, **more}


class Store:
    """What a store is to be. Whole, until a case spoils it; nothing of it is there before it is published."""

    def __init__(self, name, kind, item, repositories):
        self.item, self.file = offer(item), describe(item)
        self.infra = self.file["config"]["items"][0]["infra"]
        self.config = {"root": f"{name}-root", "metadata_file": "store.json", "item_root": "items", "store_type": kind}
        self.directory, self.folder = repositories / f"{name}.git", f"items/{item}"
        self.entry = {"name": name, "display_name": name, "url": self.directory.as_uri(), "config": self.config}
        names = {"version": "default", "qitem_catalogue_file": "catalog.json"}
        self.release = {**names, "remote_repo_branch_to_sync": "main", "catalog_revision": "1"}
        products = [{"product_name": "Solvan", "supported_releases": [self.release]}]
        self.metadata = {"supported_products": products, "item_root": "items"}
        self.items = [self.item]
        self.catalog = {"multi_revision_supported": False, "items": self.items}
        self.files = {}  # what is in the repository besides, or in the place of something; functions change a text

    def publish(self):
        repository, about = Repository(self.directory), {"_major": 1, "_minor": 0}
        whole = {f"{self.folder}/item.json": json.dumps(self.file), f"{self.folder}/data.txt": "x\n"}
        own = {name: content for name, content in self.files.items() if not callable(content)}
        first = repository.commit(nest({**whole, **own}))
        catalog = copy.deepcopy(self.catalog)
        for each in (each for entry in catalog["items"] for each in (entry, *entry["revisions"])):
            each["commit_id"] = each["commit_id"] or first
        for name, content in (("store.json", self.metadata), ("catalog.json", catalog)):
            whole[name] = json.dumps({**about, "catalog": content})
        own = {name: content(whole[name]) if callable(content) else content for name, content in self.files.items()}
        repository.commit(nest({**whole, **own}), first)


class World:
    """Directories of a user, in which a case may lay things before anything runs."""

    def __init__(self):
        self.dir = pathlib.Path(SCRATCH.name, "case")
        shutil.rmtree(self.dir, ignore_errors=True)
        for name in ("data", "home", "person", "outside", "cwd", "tmp", "repos", "traps", "record", "shared"):
            (self.dir / name).mkdir(parents=True)
            setattr(self, name, self.dir / name)
        self.area = self.home / "2024.2/plaz"
        self.bad_area, self.good_area = self.area / "board_store", self.area / "ced_store"
        self.bad, self.good = Store("bad", "board", "stone", self.repos), Store("good", "ced", "pearl", self.repos)
        self.stores, self.strangers = [self.bad, self.good], []
        self.road, self.proxy = "param", f"http://{USER}:{SECRETS['proxy']}@127.0.0.1:9"
        self.settings = {"plaz.enableLog": "true", "plaz.gitTimeout": "10", "plaz.gitMemoryLimit": "300"}
        self.lay_traps()
        self.lay_decoys()

    def write(self, name, text, mode=0o644):
        """@param name  below the world's directory"""
        file = self.dir / name
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(text)
        file.chmod(mode)
        return file

    def fill(self, value):
        """@return a text with the names of places put in"""
        places = {"TRAP": self.trap, "OUTSIDE": self.outside, "REPOS": self.repos, "AREA": self.bad_area}
        places |= {"GOOD": self.good_area, "HUB": self.area}
        for name, place in places.items() if isinstance(value, str) else ():
            value = type(value)(value.replace(f"@{name}", str(place)))
        return value

    def lay_traps(self):
        """A program that nobody is to start, under many names, and one in git's place that notes what it is given."""
        self.trap = self.write("traps/trap", f'#!/bin/sh\necho "$0 $*" >> {self.record}/marks\n', 0o755)
        for name in "ssh askpass curl wget gpg less more vi editor xdg-open git-lfs python3 perl tclsh".split():
            (self.traps / name).symlink_to("trap")
        script = f'#!/bin/sh\necho "$@" >> {self.record}/trace\nGIT_TRACE={self.record}/trace exec /usr/bin/git "$@"\n'
        self.write("tps/win64/git-2.45.0/cmd/git.exe", script, 0o755)
        values = f"sshCommand = {self.trap}\nfsmonitor = {self.trap}\nhooksPath = {self.traps}\npager = {self.trap}\n"
        self.write("person/.gitconfig", f"[core]\n{values}[credential]\nhelper = !{self.trap}\n")

    def lay_decoys(self):
        """Files outside that look like those of a store."""
        decoy = Store("decoy", "board", "stone", self.outside)
        decoy.infra["display"] = decoy.item["company"] = decoy.files["items/stone/data.txt"] = DECOY
        decoy.publish()
        for name, content in (("item", decoy.file), ("store", decoy.metadata), ("catalog", decoy.catalog)):
            for folder in ("", "items/stone/", "stone/"):
                self.write(
                    f"outside/{folder}{name}.json", json.dumps(content if name == "item" else {"catalog": content})
                )
        self.write("outside/stone/data.txt", DECOY)
        self.write("outside/settings", f'[remote "origin"]\nuploadpack = {self.trap}\n')

    def make_env(self):
        places = {"TMPDIR": self.tmp, "GDA_TPS_DIR": self.dir / "tps", "HOME": self.person}
        more = {"PATH": f"{self.traps}:/usr/bin:/bin", "GIT_ASKPASS": self.traps / "askpass", "PLAZ_SHOW_LOG": "yes"}
        values = {name: str(value) for name, value in (places | more).items()}
        return {**make_env(self.home, self.data, PRODUCT_DATA), "NO_PROXY": "127.0.0.0/8", **values}

    def make_options(self):
        """The options of each command, with the secrets that come by parameters."""
        settings = {**self.settings, "plaz.http_proxy": self.proxy}
        if self.road == "param":
            settings |= {"plaz.git_user.board_store": USER, "plaz.git_token.board_store": SECRETS["param"]}
        return ["--json", "--no-progress", *(f"--set={name}={value}" for name, value in settings.items())]

    def publish(self):
        """Lays the hub that leads to the stores, with a secret in its configuration."""
        for store in self.stores:
            store.publish()
        login = {"authentication": {"mode": "BASIC", "user_id": USER, "user_token": SECRETS["config"]}}
        entries = [{"url": store.entry["url"], **login} for store in self.stores if self.road != "url"]
        hub = {"_major": 1, "_minor": 0, "plaz": {"qstores": [store.entry for store in self.stores]}}
        config = {"remote_repository": {"url": (self.repos / "hub.git").as_uri(), **login}, "qstores": entries}
        self.write("data/plaz/plaz.json", json.dumps(hub), 0o600)
        self.write("data/plaz/plaz_config.json", json.dumps({"plaz": config}), 0o600)

"""Stores that mean harm, by the names of cases: what their failure names (nothing where there is none to be), and what
is put into which part of the store."""

import json

from hostile.world import Entry, Link, Repository, describe, nest, offer

CONTROLS = "a\x1b[2Jb\x07\u202ec"


def spoil(world, changes):
    """@param changes  values by "PART MEMBER" of the store; of its "items" a list to be added; or a function"""
    for name, value in changes.items():
        part, _, member = name.partition(" ")
        place = getattr(world.bad, part, None)
        if callable(value) and part == "world":
            value(world)
        elif isinstance(place, list):
            place.extend(value)
        else:
            place[member] = world.fill(value)


def explode(world):
    """Trees that hold one another: 10^9 files in a few objects."""
    repository = Repository(world.bad.directory)
    tree = Entry(("40000", repository.put_tree({f"f{i}": "x" for i in range(10)})))
    for _ in range(8):
        tree = Entry(("40000", repository.put_tree({f"d{i}": tree for i in range(10)})))
    world.bad.files["items/stone/bomb"] = tree


def need(*names):
    return [{"item": name, "store": "bad", "revision": ""} for name in names]


def place_plainly(world):
    """Stores lie where their roots say; who comes first has a place."""
    world.stores.reverse()
    world.settings["plaz.enableBoardStoreDefaultLocation"] = "false"
    world.bad_area, world.good_area = world.area / "bad-root", world.area / "good-root"


def rename(name):
    return {"item name": name, "infra name": name}


RING = [f"ring{i}" for i in range(8)]
FILES = {
    f"files items/{name}/item.json": json.dumps(describe(name, dependencies=need(*RING, "stone"))) for name in RING
}
SETTINGS = "[core]\nbare = false\nworktree = .\nfsmonitor = @TRAP\n"
ITEM = {"root": "items/stone", "metadata_file": "item.json"}
CASES = {
    "harmless": ("", {}),
    "harmless at a place of its own": ("", {"world": place_plainly}),
    # Paths.
    "root absolute": ("stone", {"item root": "@OUTSIDE/stone"}),
    "root through a link": ("stone", {"item root": "ln/stone", "files ln": Link("@OUTSIDE")}),
    "root a link": ("stone", {"item root": "ln", "files ln": Link("@OUTSIDE/stone")}),
    "root hidden": ("stone", {"item root": ".plaz/.index"}),
    "root the store": ("stone", {"item root": ".", "item config": {**ITEM, "root": "."}}),
    "root the catalog": ("stone", {"item root": "catalog.json"}),
    "root the metadata": ("stone", {"item root": "store.json"}),
    "item file above": ("stone", {"item config": {**ITEM, "metadata_file": "../../../outside/item.json"}}),
    "item file a link": ("stone", {"files items/stone/item.json": Link("@OUTSIDE/item.json")}),
    "item file a folder": ("stone", {"files items/stone/item.json": {"x": "x"}}),
    "logo above": ("", {"infra logo": "../../../../../../outside/stone/data.txt"}),
    "catalog above": ("bad", {"release qitem_catalogue_file": "../outside/catalog.json"}),
    "catalog a link": ("bad", {"files catalog.json": Link("@OUTSIDE/catalog.json")}),
    "catalog a folder": ("bad", {"release qitem_catalogue_file": "items"}),
    "catalog the marker": ("bad", {"release qitem_catalogue_file": ".done"}),
    "catalog the metadata": ("bad", {"release qitem_catalogue_file": "store.json"}),
    "metadata a link": ("bad", {"files store.json": Link("@OUTSIDE/store.json")}),
    "metadata a folder": ("bad", {"files store.json": {"x": "x"}}),
    "store absolute": ("bad", {"config root": "@OUTSIDE"}),
    "store in another": ("bad", {"config root": "good-root/items", "world": place_plainly}),
    "store in the hub's": ("bad", {"config root": "plaz", "world": place_plainly}),
    "item in an item": (
        "inner",
        {
            "items": [offer("inner", root="items/stone/inner")],
            "files items/stone/inner/item.json": json.dumps(describe("inner")),
            "infra dependencies": need("inner"),
        },
    ),
    "case alone": ("", {"items": [offer("Stone", root="Items/Stone")], "files Items/Stone/item.json": "{}"}),
    # Names.
    "name with controls": ("a", rename(CONTROLS)),
    "name turned": ("gnp.exe", rename("\u202egnp.exe")),
    "name for Tcl": ("", rename('[exec @TRAP]${x};"{')),
    "name an option": ("", rename("--discard-changes")),
    "name long": ("bad", rename("n" * 5000)),
    "texts with controls": (
        "",
        {"infra display": CONTROLS, "infra description": CONTROLS, "entry display_name": CONTROLS},
    ),
    "store with controls": ("b|bad", {"entry name": f"b\x07{CONTROLS}"}),
    # What git is asked for.
    "revision far above": ("stone", {"item latest_revision": "../../x", "catalog multi_revision_supported": True}),
    "commit a branch": ("stone", {"item commit_id": "main"}),
    "commit nowhere": ("stone", {"item commit_id": "0" * 40}),
    "branch with lines": ("bad", {"release remote_repo_branch_to_sync": "main\n[core]\nfsmonitor=@TRAP"}),
    "branch a refspec": ("bad", {"release remote_repo_branch_to_sync": "main:refs/heads/x"}),
    "URL with lines": ("bad", {"entry url": "file://@REPOS/bad.git\n\tuploadpack = @TRAP"}),
    "URL with a secret": ("bad", {"entry url": "ftp://somebody:c4nary-url-t0ken@host/x"}),
    "remote ext::": ("bad", {"metadata remote": "ext::@TRAP"}),
    # Files.
    "deep": ("bad", {"files catalog.json": "[" * 200_000}),
    "deep members": ("bad", {"files catalog.json": '{"catalog":' * 100_000 + "1" + "}" * 100_000}),
    "number long": ("bad", {"files catalog.json": lambda text: text.replace('": 1', '": ' + "9" * 10_000, 1)}),
    "number large": ("bad", {"files store.json": lambda text: text.replace('": 1', '": 1e9999', 1)}),
    "text long": ("stone", {"infra description": "x" * 9_000_000}),
    "broken entries": ("i0", {"items": [offer(f"i{i}", root="../x") for i in range(20_000)]}),
    "described often": (
        "bad",
        {
            "catalog multi_revision_supported": True,
            "item latest_revision": "0",
            "item revisions": [{"revision": str(i), "commit_id": "", "history": ""} for i in range(999)],
            "infra dependencies": need(*["pearl"] * 9000),
            "world": lambda world: world.settings.update({"plaz.maxFileSize": "40"}),
        },
    ),
    "no files": ("i0", {"items": [offer(f"i{i}") for i in range(5_000)]}),
    "NUL": ("bad", {"files catalog.json": lambda text: text.replace('"stone"', '"st\0one"')}),
    "NUL escaped": ("", {"infra display": "st\0one"}),
    "keys twice": ("", {"files catalog.json": lambda text: text.replace('"root"', '"root": "../outside", "root"')}),
    "BOM": ("", {"files catalog.json": lambda text: "\ufeff" + text}),
    "UTF-16": ("bad", {"files catalog.json": lambda text: text.encode("utf-16")}),
    "no UTF-8": ("bad", {"files catalog.json": lambda text: text.replace("stone", "st\udcffne")}),
    "empty": ("bad", {"files store.json": ""}),
    "100 MB": ("bad", {"files catalog.json": lambda text: text[:-1] + f', "x": [{"[1],"* 25_000_000}1]}}'}),
    # Repositories.
    "filters": ("", {"files .gitattributes": "* filter=x ident eol=crlf\n", "files .gitconfig": SETTINGS}),
    "module": ("", {"files .gitmodules": '[submodule "m"]\npath = items/stone/m\nurl = ext::@TRAP\n'}),
    "module that runs": (
        "stone",
        {
            "files .gitmodules": '[submodule "m"]\npath = items/stone/m\nurl = x\nupdate = !@TRAP\n',
            "files items/stone/m": Entry(("160000", "1" * 40)),
        },
    ),
    "repository inside": (
        "",
        {
            f"files items/stone/{n}": t
            for n, t in {"HEAD": "ref: x", "config": SETTINGS, "objects/x": "", "refs/x": ""}.items()
        },
    ),
    ".git inside": ("bad", {"files items/stone/.git": "gitdir: @OUTSIDE/decoy.git\n"}),
    "link inside": ("", {"files items/stone/out": Link("@OUTSIDE"), "files up": Link("..")}),
    "link and folder": ("", {"files x": [("a", Link("../../outside")), ("a", nest({"item.json": "{}"}))]}),
    "explosion": ("stone|bad", {"world": explode}),
    "needed often": (
        "",
        {
            "items": [offer("inner")],
            "files items/inner/item.json": json.dumps(describe("inner")),
            "infra dependencies": need(*["inner"] * 4000),
        },
    ),
    "ring": ("", {"items": [offer(name) for name in RING], "infra dependencies": need(*RING, "stone"), **FILES}),
}

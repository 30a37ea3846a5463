#!/usr/bin/env python3
"""Makes synthetic trees for the benchmarks, the same tree for the same arguments and seed.

  gen_tree.py projects OUT --projects N --sources M [--seed S] [shares...]
      N projects of M sources each under OUT/sistemas/, in nested folders, with the list OUT/list.vbc,
      OUT/projects.txt (one absolute project path a line, in list order) and OUT/summary.json.
  gen_tree.py files OUT --files F [--seed S]
      A plain tree of F files under OUT/arvore/ (project files among many others), for the folder
      search, and OUT/summary.json.

Project files are written as VB6 writes them (CRLF, "Module=Name; file.bas", "Form=file.frm",
ExeName32="Name.exe"), forms with their .frx, some sources in subfolders and some shared
modules taken from a common folder. Shares of the projects are stale (a source newer than the
compiled file), never built (no compiled file) and broken (a named source missing); decoys lie
beside them (.vbp.bak, .vbg, .vbw and other extensions). Every file time is set with os.utime.

summary.json counts what was written and the status the analysis must find for each project:
"nao_prec_compilar" (up to date), "compilavel" (stale) or "nao_verificado" (no compiled file, or
a missing source in a project whose times call for a rebuild).
"""

import argparse
import json
import os
import random
import sys

CRLF = "\r\n"
# A fixed starting time, so that the same seed gives the same times: 2023-11-14.
BASE_NS = 1_700_000_000 * 1_000_000_000
SECOND_NS = 1_000_000_000
DAY_NS = 86_400 * SECOND_NS

WORDS = [
    "Cadastro", "Clientes", "Estoque", "Faturamento", "Financeiro", "Relatorios", "Vendas",
    "Compras", "Contabil", "Fiscal", "Folha", "Agenda", "Contratos", "Pedidos", "Expedicao",
    "Cobranca", "Tesouraria", "Produtos", "Precos", "Comissoes", "Frota", "Portaria", "Usuarios",
    "Auditoria", "Integracao", "Importador", "Exportador", "Consultas", "Etiquetas", "Boletos",
]
PARTS = [
    "Geral", "Util", "Banco", "Conexao", "Tela", "Impressao", "Validacao", "Calculo", "Arquivo",
    "Config", "Log", "Data", "Texto", "Rede", "Erro", "Menu", "Busca", "Lista", "Grade", "Total",
]


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def set_time(path, ns):
    os.utime(path, ns=(ns, ns))


def crlf(lines):
    return (CRLF.join(lines) + CRLF).encode("cp1252")


def code_lines(rng, name, count):
    lines = []
    for i in range(count):
        kind = rng.randrange(4)
        if kind == 0:
            lines.append("Public Function %s%d(ByVal valor As Long) As Long" % (name, i))
            lines.append("    %s%d = valor * %d" % (name, i, rng.randrange(2, 99)))
            lines.append("End Function")
        elif kind == 1:
            lines.append("Private Sub Processa%d()" % i)
            lines.append("    Dim texto As String")
            lines.append("    texto = \"%s\" & CStr(%d)" % (rng.choice(PARTS), i))
            lines.append("End Sub")
        elif kind == 2:
            lines.append("' %s %d" % (rng.choice(WORDS), rng.randrange(10000)))
        else:
            lines.append("Dim m_%s%d As Integer" % (rng.choice(PARTS), i))
    return lines


def module_text(rng, name):
    return crlf(["Attribute VB_Name = \"%s\"" % name, "Option Explicit"] +
                code_lines(rng, name, rng.randrange(8, 30)))


def class_text(rng, name):
    return crlf([
        "VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
        "Attribute VB_Name = \"%s\"" % name, "Attribute VB_GlobalNameSpace = False",
        "Attribute VB_Creatable = True", "Attribute VB_Exposed = False", "Option Explicit",
    ] + code_lines(rng, name, rng.randrange(8, 30)))


def form_text(rng, name):
    return crlf([
        "VERSION 5.00", "Begin VB.Form %s" % name, "   Caption         =   \"%s\"" % name,
        "   ClientHeight    =   %d" % rng.randrange(3000, 9000),
        "   ClientWidth     =   %d" % rng.randrange(4000, 12000),
        "   Icon            =   \"%s.frx\":0000" % name, "End",
        "Attribute VB_Name = \"%s\"" % name, "Option Explicit",
    ] + code_lines(rng, name, rng.randrange(8, 30)))


def frx_bytes(rng):
    return bytes(rng.randrange(256) for _ in range(rng.randrange(64, 512)))


def windows_relative(path, start):
    return os.path.relpath(path, start).replace("/", "\\")


class Project:
    """One project: its files with their times, and the lines naming them."""

    def __init__(self, folder, name, kind):
        self.folder = folder
        self.name = name
        self.kind = kind          # current, stale, never or broken
        self.lines = []           # the source lines of the project file, in order
        self.sources = []         # (absolute path, bytes, or None when shared) of its sources
        self.shared_times = []    # times of the shared sources the project names
        self.type_line = "Type=Exe"
        self.exe = name + ".exe"  # ExeName32
        self.path32 = ""          # Path32: the compiled file's folder, relative to the project
        self.compiled = None      # absolute path of the compiled file


def make_shared(out, rng, count):
    """Modules kept in a common folder and named by several projects."""
    folder = os.path.join(out, "sistemas", "Comum")
    shared = []
    for i in range(count):
        name = "mod%s%02d" % (rng.choice(PARTS), i)
        path = os.path.join(folder, name + ".bas")
        write_bytes(path, module_text(rng, name))
        # Older than any compiled file of the tree.
        ns = BASE_NS - 30 * DAY_NS + rng.randrange(DAY_NS)
        set_time(path, ns)
        shared.append((name, path, ns))
    return shared


def project_folder(out, index):
    group = "grupo%02d" % (index // 100)
    sub = index // 10 % 10
    # Most projects sit two folders down, some three, some one.
    if sub % 3 == 0:
        return os.path.join(out, "sistemas", group)
    if sub % 3 == 1:
        return os.path.join(out, "sistemas", group, "modulo%02d" % sub)
    return os.path.join(out, "sistemas", group, "modulo%02d" % sub, "fontes")


def build_project(out, rng, index, sources, shared, kind):
    name = "%s%04d" % (rng.choice(WORDS), index + 1)
    folder = os.path.join(project_folder(out, index), name)
    p = Project(folder, name, kind)
    forms_sub = rng.random() < 0.3
    classes_sub = rng.random() < 0.3
    used_shared = rng.random() < 0.3 and shared
    form_lines, other_lines = [], []
    for i in range(sources):
        if i == sources - 1 and used_shared:
            sname, spath, sns = rng.choice(shared)
            other_lines.append("Module=%s; %s" % (sname, windows_relative(spath, folder)))
            p.shared_times.append(sns)
            p.sources.append((spath, None))
            continue
        roll = rng.random()
        part = rng.choice(PARTS)
        if i == 0 or roll < 0.3:
            fname = "frm%s%02d" % (part, i)
            rel = ("Forms\\" if forms_sub else "") + fname + ".frm"
            path = os.path.join(folder, rel.replace("\\", "/"))
            form_lines.append("Form=" + rel)
            p.sources.append((path, form_text(rng, fname)))
            if rng.random() < 0.7:
                p.sources.append((path[:-4] + ".frx", frx_bytes(rng)))
        elif roll < 0.6:
            cname = "cls%s%02d" % (part, i)
            rel = ("Classes\\" if classes_sub else "") + cname + ".cls"
            other_lines.append("Class=%s; %s" % (cname, rel))
            p.sources.append((os.path.join(folder, rel.replace("\\", "/")), class_text(rng, cname)))
        else:
            mname = "mod%s%02d" % (part, i)
            other_lines.append("Module=%s; %s" % (mname, mname + ".bas"))
            p.sources.append((os.path.join(folder, mname + ".bas"), module_text(rng, mname)))
    p.lines = form_lines + other_lines
    dll = rng.random() < 0.25
    p.type_line = "Type=OleDll" if dll else "Type=Exe"
    p.exe = name + (".dll" if dll else ".exe")
    p.path32 = "bin" if rng.random() < 0.3 else ""
    p.compiled = os.path.join(folder, p.path32, p.exe) if p.path32 else os.path.join(folder, p.exe)
    return p


def project_file_text(rng, p):
    lines = [p.type_line,
             "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#Automation"]
    lines += p.lines
    lines += [
        "Startup=\"Sub Main\"", "HelpFile=\"\"", "Title=\"%s\"" % p.name,
        "ExeName32=\"%s\"" % p.exe,
    ]
    if p.path32:
        lines.append("Path32=\"%s\"" % p.path32)
    lines += [
        "Command32=\"\"", "Name=\"%s\"" % p.name, "HelpContextID=\"0\"", "CompatibleMode=\"0\"",
        "MajorVer=1", "MinorVer=%d" % rng.randrange(10), "RevisionVer=%d" % rng.randrange(200),
        "AutoIncrementVer=0", "ServerSupportFiles=0", "CompilationType=0", "OptimizationType=0",
        "CodeViewDebugInfo=0", "NoAliasing=0", "BoundsCheck=0", "OverflowCheck=0",
        "FlPointCheck=0", "FDIVCheck=0", "UnroundedFP=0", "StartMode=0", "Unattended=0",
        "Retained=0", "ThreadPerObject=0", "MaxNumberOfThreads=1",
    ]
    return crlf(lines)


def write_project(rng, p, counts):
    """Writes the project's files with their times and returns the status the analysis owes it."""
    # Each project has its own day; sources spread over its first hours.
    day = BASE_NS + rng.randrange(300) * DAY_NS
    times = []
    missing = None
    if p.kind == "broken":
        # A source the project file names: a form's .frx is only looked for, never required.
        named = [i for i, (path, data) in enumerate(p.sources)
                 if data is not None and not path.endswith(".frx")]
        missing = rng.choice(named)
    for i, (path, data) in enumerate(p.sources):
        if data is None:
            continue  # shared: written once, already has its time
        if i == missing:
            continue
        ns = day + rng.randrange(8 * 3600) * SECOND_NS + rng.randrange(SECOND_NS)
        write_bytes(path, data)
        set_time(path, ns)
        counts["files"] += 1
        times.append(ns)
    times += p.shared_times
    newest = max(times) if times else None

    compiled_ns = None
    if p.kind != "never":
        compiled_ns = day + 10 * 3600 * SECOND_NS + rng.randrange(3600) * SECOND_NS
        write_bytes(p.compiled, b"MZ" + bytes(rng.randrange(256) for _ in range(62)))
        set_time(p.compiled, compiled_ns)
        counts["files"] += 1
    elif p.path32:
        # Never built, but its output folder is there, as a checked-out tree has it.
        os.makedirs(os.path.dirname(p.compiled), exist_ok=True)
    stale = p.kind == "stale" or (p.kind == "broken" and rng.random() < 0.5)
    if stale:
        # One source touched after the build.
        own = [path for i, (path, data) in enumerate(p.sources) if data is not None and i != missing]
        touched = rng.choice(own)
        ns = day + 12 * 3600 * SECOND_NS + rng.randrange(3600) * SECOND_NS
        set_time(touched, ns)
        newest = max(newest, ns)

    vbp = os.path.join(p.folder, p.name + ".vbp")
    write_bytes(vbp, project_file_text(rng, p))
    set_time(vbp, day + rng.randrange(8 * 3600) * SECOND_NS)
    counts["files"] += 1

    # Decoys beside the project: files the search and the list must pass over.
    if rng.random() < 0.3:
        decoys = [(p.name + ".vbp.bak", project_file_text(rng, p)),
                  (p.name + ".vbw", crlf(["%s = 22, 22, 800, 600, Z" % p.name])),
                  ("LEIAME.txt", crlf(["Projeto %s" % p.name])),
                  (p.name + ".log", crlf(["compilado"]))]
        if rng.random() < 0.3:
            decoys.append((p.name + ".vbg", crlf(["VBGROUP 5.0", "StartupProject=%s.vbp" % p.name])))
        for fname, data in decoys:
            path = os.path.join(p.folder, fname)
            write_bytes(path, data)
            set_time(path, day)
            counts["files"] += 1
            counts["decoys"] += 1

    if compiled_ns is None:
        return "nao_verificado"
    if newest is not None and newest > compiled_ns:
        return "nao_verificado" if missing is not None else "compilavel"
    return "nao_prec_compilar"


def list_text(paths):
    lines = ["[DadosProjetos]", "Count=%d" % len(paths), "[Projetos]"]
    lines += ["prj%02d=%s" % (i + 1, path) for i, path in enumerate(paths)]
    return crlf(lines)


def make_projects(args):
    rng = random.Random(args.seed)
    out = os.path.abspath(args.out)
    shares = [("stale", args.stale), ("never", args.never), ("broken", args.broken)]
    if sum(share for _, share in shares) > 1:
        sys.exit("gen_tree.py: the shares add up to more than 1")
    counts = {"files": 0, "decoys": 0}
    shared = make_shared(out, rng, 8)
    counts["files"] += len(shared)
    # Exact shares, spread through the list in a seeded order.
    kinds = []
    for kind, share in shares:
        kinds += [kind] * round(share * args.projects)
    kinds += ["current"] * (args.projects - len(kinds))
    rng.shuffle(kinds)

    expected = {"nao_prec_compilar": 0, "compilavel": 0, "nao_verificado": 0}
    by_kind = {}
    paths = []
    for index in range(args.projects):
        p = build_project(out, rng, index, args.sources, shared, kinds[index])
        expected[write_project(rng, p, counts)] += 1
        by_kind[p.kind] = by_kind.get(p.kind, 0) + 1
        paths.append(os.path.join(p.folder, p.name + ".vbp"))

    list_path = os.path.join(out, "list.vbc")
    write_bytes(list_path, list_text(paths))
    set_time(list_path, BASE_NS + 400 * DAY_NS)
    projects_txt = os.path.join(out, "projects.txt")
    with open(projects_txt, "w", encoding="utf-8") as f:
        f.write("".join(path + "\n" for path in paths))
    set_time(projects_txt, BASE_NS + 400 * DAY_NS)
    summary = {"list": list_path, "projects": args.projects, "sources": args.sources,
               "kinds": by_kind, "expected": expected, **counts}
    return summary


# The folder search's tree: what a shared drive of sources looks like, mostly files that are not
# project files.
FILE_KINDS = [
    (".bas", 18), (".cls", 14), (".frm", 14), (".frx", 10), (".txt", 8), (".dll", 6), (".exe", 4),
    (".log", 6), (".vbw", 4), (".ini", 4), (".ocx", 2), (".res", 2), (".vbp.bak", 2), (".vbg", 1),
    (".VBP", 1), (".vbp", 2),
]


def make_files(args):
    rng = random.Random(args.seed)
    out = os.path.abspath(args.out)
    root = os.path.join(out, "arvore")
    names = [ext for ext, weight in FILE_KINDS for _ in range(weight)]
    per_folder = 40
    leaves = max(1, (args.files + per_folder - 1) // per_folder)
    branching = 12
    written = 0
    projects = 0
    for leaf in range(leaves):
        parts = []
        rest = leaf
        for _ in range(3):
            parts.append("pasta%02d" % (rest % branching))
            rest //= branching
        if rest:
            parts.append("extra%03d" % rest)
        folder = os.path.join(root, *reversed(parts))
        os.makedirs(folder, exist_ok=True)
        for i in range(min(per_folder, args.files - written)):
            ext = rng.choice(names)
            path = os.path.join(folder, "%s%s%03d%s" % (rng.choice(WORDS), rng.choice(PARTS), i, ext))
            with open(path, "wb") as f:
                f.write(b"x" * rng.randrange(0, 64))
            set_time(path, BASE_NS + rng.randrange(300) * DAY_NS)
            written += 1
            projects += ext.lower() == ".vbp"
    return {"root": root, "files": written, "project_files": projects}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("projects", help="a tree of projects with its list file")
    p.add_argument("out")
    p.add_argument("--projects", type=int, required=True, help="how many projects (N)")
    p.add_argument("--sources", type=int, required=True, help="sources per project (M)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--stale", type=float, default=0.2, help="share of stale projects")
    p.add_argument("--never", type=float, default=0.05, help="share of never-built projects")
    p.add_argument("--broken", type=float, default=0.05,
                   help="share of projects with a missing source")
    f = sub.add_parser("files", help="a plain tree of files for the folder search")
    f.add_argument("out")
    f.add_argument("--files", type=int, required=True, help="how many files (F)")
    f.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.what == "projects":
        if args.projects < 1 or args.sources < 1:
            sys.exit("gen_tree.py: --projects and --sources must be at least 1")
        summary = make_projects(args)
    else:
        if args.files < 1:
            sys.exit("gen_tree.py: --files must be at least 1")
        summary = make_files(args)
    os.makedirs(args.out, exist_ok=True)
    summary_json = os.path.join(args.out, "summary.json")
    with open(summary_json, "w", encoding="utf-8") as out:
        json.dump(summary, out, indent=1, sort_keys=True)
    set_time(summary_json, BASE_NS + 400 * DAY_NS)
    json.dump(summary, sys.stdout, sort_keys=True)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()

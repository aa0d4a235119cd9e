"""./zipstart benchmark: the launcher against the tools users would use instead, on generated payloads
and a real application tree.

Under Wine it also runs a zlib floor built for Windows and NSIS self-extractors of the same files.
The real tree is packed by the packer with each compression method it offers, and 7z extracts
its own solid archive of it; the report sets those figures against the setups' goals.

Every row runs on every payload in each round, rows in a rotating order, so that a busy moment of
the machine spreads over all of them. By default the payloads are small and the rounds few, so that
a run ends in minutes; --full is the complete set. Prints the expected duration first, then a
table of medians and ranges with ratios to unzip, the launcher's peak working set against its
image, the stub's size, its start-up cost and its ratios to its peers under Wine; writes
report.md, runs.csv, summary.csv and chart.png to the output folder.
"""

import argparse
import datetime
import platform
import shutil
import subprocess
import sys
from pathlib import Path

import chart
import estimate
import goals
import nsis
import payloads
import report
import rows as row_table
import setups
import sevenzip
import stats
import tree
from measure import RunFailed, run_native
from rows import Row, Tools, windows_path

# A default run ends in minutes on two busy cores; --full is the complete set, for a quiet machine.
DEFAULT_ROUNDS = 3
FULL_ROUNDS = 5
PE_MACHINES = {0x14C: "i686", 0x8664: "x86_64"}
# The payload whose runs come first, untimed: it warms Wine, the page cache and the tools.
WARM_UP_PAYLOAD = "S"


def say(text, end="\n"):
    print(f"benchmark: {text}", end=end, flush=True)


def architecture(image):
    data = Path(image).read_bytes()[:4096]
    header = int.from_bytes(data[0x3C:0x40], "little")
    return PE_MACHINES.get(int.from_bytes(data[header + 4:header + 6], "little"), "unknown")


def find_program(build, name):
    """`name` in the host build folder or any folder below it; None when it is not built."""
    return next(iter(sorted(path for path in Path(build).rglob(name) if path.is_file())), None)


def locate_tools(windows_build, host_build, out):
    native_extract, zlib_floor = find_program(host_build, "native-extract"), find_program(host_build, "zlib-floor")
    if not native_extract or not zlib_floor:
        sys.exit(f"benchmark: native-extract and zlib-floor must be built in {host_build}")
    tools = Tools(work=out / "work", temp=out / "temp", native_extract=native_extract, zlib_floor=zlib_floor,
                  windows_floor=windows_build / "tests" / "zlib-floor.exe", wine_run=windows_build / "wine-run.sh",
                  timer=windows_build / "tests" / "benchmark.exe", target=windows_build / "tests" / "probe.exe")
    for folder in (tools.work, tools.temp, out / "images"):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
    return tools


def stamp_images(tools, packer, stubs, selected, archives, folder):
    """Writes every archive into a copy of each stub ({row key: launcher image}) whose row (in
    `selected`, {row key: row}) runs on it: with the packer when it is built, else with
    UpdateResource under Wine."""
    for key, launcher in stubs.items():
        say(f"writing the payloads into copies of {launcher} ({'packer' if packer else 'UpdateResource under Wine'})")
        for name, archive in ((name, archive) for name, archive in archives.items() if selected[key].applies(name)):
            image = tools.images[key, name] = folder / f"{key}-{name}.exe"
            stamp(tools, packer, launcher, archive, image)


def stamp(tools, packer, launcher, archive, image):
    if packer:
        command = [packer, "pack", archive, "--run", payloads.TARGET_NAME, "-o", image, "--stub", launcher]
    else:
        command = [tools.wine_run, tools.timer, "stamp", windows_path(launcher), windows_path(archive),
                   payloads.TARGET_NAME, windows_path(image)]
    run_native([list(map(str, command))])


def variants(options):
    """LABEL=PATH each: further builds of a program to time beside the current one."""
    return [(label, Path(path).resolve()) for label, path in (option.split("=", 1) for option in options)]


def extra_rows(arguments):
    """Rows for the builds given with --also-native and --also-launcher."""
    natives = [Row(f"native-{label}", f"same extraction, native ({label})",
                   lambda tools, _payload, archive, program=program: row_table.run_native_extract(tools, program,
                                                                                                  archive))
               for label, program in variants(arguments.also_native)]
    launchers = [row_table.launcher_row(f"launcher-{label}", f"launcher, Wine ({label})")
                 for label, _ in variants(arguments.also_launcher)]
    return natives + launchers


def select_rows(arguments, arch, names):
    """The rows asked for that run on at least one of the payloads `names`."""
    chosen = row_table.rows(arch)
    if arguments.rows:
        keys = set(arguments.rows.split(",")) | {row_table.BASELINE}
        chosen = [row for row in chosen if row.key in keys]
    return [row for row in chosen + extra_rows(arguments) if any(row.applies(name) for name in names)]


def offered_rows(selected, packer):
    """The rows of `selected` whose compression method the packer offers, what it offers, and
    whether it takes --compress; one line names the methods whose rows are skipped."""
    needed = {row_table.method_of(row) for row in selected} - {None}
    if not needed:
        return selected, [], False
    if not packer:
        sys.exit("benchmark: the real tree's setups need the packer, zipstart, in the host build")
    methods, takes_option = setups.offered(packer)
    missing = [method for method in setups.METHODS if method in needed and method not in methods]
    if missing:
        say(f"skipping the {' and '.join(missing)} setups' rows: {packer} pack --help lists no --compress "
            + " or ".join(missing))
    return [row for row in selected if row_table.method_of(row) not in missing], methods, takes_option


def machine_line(tools, under_wine):
    cpuinfo = Path("/proc/cpuinfo").read_text().splitlines()
    model = next((line.split(":", 1)[1].strip() for line in cpuinfo if line.startswith("model name")), "")
    cores = sum(1 for line in cpuinfo if line.startswith("processor"))
    wine = subprocess.run([tools.wine_run, "--version"], capture_output=True, text=True).stdout.strip() \
        if under_wine else "no Wine rows"
    return f"{datetime.date.today().isoformat()}, {model}, {cores} cores, Linux {platform.release()}, {wine}"


def run_rounds(tools, selected, archives, rounds):
    results = {(payload, row.key): [] for payload in archives for row in selected if row.applies(payload)}
    say("warming up: one untimed run of every row that runs on the first payload")
    warm_up = WARM_UP_PAYLOAD if WARM_UP_PAYLOAD in archives else next(iter(archives))
    for row in (row for row in selected if row.applies(warm_up)):
        row.run(tools, warm_up, archives[warm_up])
    for number in range(rounds):
        started = datetime.datetime.now()
        turn = number % len(selected)
        for payload, archive in archives.items():
            for row in (row for row in selected[turn:] + selected[:turn] if row.applies(payload)):
                results[payload, row.key].append(row.run(tools, payload, archive))
        say(f"round {number + 1}/{rounds} took {(datetime.datetime.now() - started).seconds} s")
    return results


def startup_line(summaries):
    by_key = {(s.payload, s.row): s for s in summaries}
    if (WARM_UP_PAYLOAD, "launcher") not in by_key or (WARM_UP_PAYLOAD, "startup") not in by_key:
        return []
    overhead = by_key[WARM_UP_PAYLOAD, "launcher"].wall[0] - by_key[WARM_UP_PAYLOAD, "startup"].wall[0]
    return [f"Start-up: the launcher with the target alone as payload takes {overhead * 1000:.0f} ms longer "
            "than the target started on its own"]


def source_sizes(tools, selected, archives):
    """{(payload, row key): bytes of what the row extracted from}."""
    return {(payload, row.key): row.source(tools, payload, archive).stat().st_size
            for payload, archive in archives.items() for row in selected if row.applies(payload)}


def write_outputs(out, header, summaries, results, tools, launcher, scale, sevenzip_made):
    lines = [header, "", "Payloads:"]
    lines += [f"- {name}: {payloads.describe(name, scale)}" for name in dict.fromkeys(s.payload for s in summaries)]
    lines += ["", report.overview(summaries), "", "Medians and ranges of the rounds, wall and CPU time:", "",
              report.table(summaries), ""]
    memory = report.memory_lines(summaries, {key: path.stat().st_size for key, path in tools.images.items()})
    if memory:
        lines += ["Launcher peak working set against its image:", *memory]
    if tools.images:
        lines.append(f"Stub ({launcher.name}, no payload): {launcher.stat().st_size:,} bytes")
    lines += startup_line(summaries)
    payload_names = dict.fromkeys(s.payload for s in summaries)
    lines += report.peer_lines(stats.peer_ratios(results, row_table.WINE_PEERS, payload_names),
                               {s.row: s.label for s in summaries})
    lines += goals.report_lines(summaries, results, tools.pack_seconds, sevenzip_made)
    text = "\n".join(lines)
    print(text)
    (out / "report.md").write_text(text + "\n")
    report.write_runs(out / "runs.csv", results)
    report.write_summary(out / "summary.csv", summaries)
    chart.draw(out / "chart.png", summaries, header.split(";")[0])
    say(f"results in {out}: report.md, runs.csv, summary.csv, chart.png")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--windows-build", type=Path, required=True,
                        help="the build holding launcher.exe, tests/benchmark.exe, tests/probe.exe and wine-run.sh")
    parser.add_argument("--host-build", type=Path, required=True,
                        help="the host build holding native-extract and zlib-floor (and the packer, zipstart)")
    parser.add_argument("--out", type=Path, required=True, help="folder for payloads, results and scratch files")
    parser.add_argument("--cache", type=Path, required=True, help="the zipstart cache, where NSIS installers are kept")
    parser.add_argument("--full", action="store_true",
                        help=f"every payload ({','.join(payloads.FULL_PAYLOADS)}) at full size, {FULL_ROUNDS} rounds "
                             f"(default: {','.join(payloads.DEFAULT_PAYLOADS)} at 1/{payloads.DEFAULT_SCALE} of the "
                             f"size, {DEFAULT_ROUNDS} rounds)")
    parser.add_argument("--rounds", type=int, help="rounds instead of the default or --full's")
    parser.add_argument("--payloads", help="payloads instead of the default or --full's, e.g. S,A,B,C,A-dd,B-dd,R")
    parser.add_argument("--rows", help="row keys to run (default: all); unzip always runs")
    parser.add_argument("--also-native", action="append", default=[], metavar="LABEL=PATH",
                        help="a further build of native-extract to time beside the current one")
    parser.add_argument("--also-launcher", action="append", default=[], metavar="LABEL=PATH",
                        help="a further build of launcher.exe to time beside the current one")
    return parser.parse_args()


def plan(arguments):
    """(payload names, scale, rounds) of this run."""
    names = arguments.payloads.split(",") if arguments.payloads else \
        payloads.FULL_PAYLOADS if arguments.full else payloads.DEFAULT_PAYLOADS
    return names, 1 if arguments.full else payloads.DEFAULT_SCALE, \
        arguments.rounds or (FULL_ROUNDS if arguments.full else DEFAULT_ROUNDS)


def estimate_line(selected, archives, installers, scale, rounds, before):
    """The run's expected duration, with what it is made of; what is cached costs nothing.
    `before`: further (seconds, what) to do before the rounds."""
    parts = list(before)
    to_write = [name for name, path in archives.items() if not path.exists()]
    if to_write:
        seconds = sum(estimate.write_seconds(name, scale) for name in to_write)
        parts.append((seconds, f"writing payload{'s' * (len(to_write) > 1)} {', '.join(to_write)}"))
    # Payloads of one shape share their installers.
    to_make = {path: made_for for made_for, path in installers.items() if not path.exists()}
    if to_make:
        seconds = sum(estimate.installer_seconds(key, name, scale) for key, name in to_make.values())
        parts.append((seconds, f"making {len(to_make)} NSIS installer(s), kept for later runs"))
    parts.append((estimate.rounds_seconds(selected, list(archives), scale, rounds),
                  f"{rounds} rounds of {len(selected)} rows on {len(archives)} payloads"))
    total = sum(seconds for seconds, _ in parts)
    return (f"estimated time: about {estimate.format_seconds(total)} ("
            + "; ".join(f"{what}: {estimate.format_seconds(seconds)}" for seconds, what in parts) + ")")


def sevenzip_archives(selected, trees, scale, target, cache):
    """{tree payload: where 7z's archive of it lies, made or not}, when the row that extracts it runs."""
    if not any(row.key == row_table.SEVEN_ZIP_SOLID for row in selected):
        return {}
    return {name: sevenzip.archive_path(cache, tree.stage_name(scale, target)) for name in trees}


def prepare_sevenzips(tools, archives, staged, cache):
    """Makes or reuses 7z's archive of each tree in `archives`; fills tools.sevenzips and returns
    {payload: its making's record}."""
    made = {}
    for name in archives:
        tools.sevenzips[name], made[name] = sevenzip.prepare(cache, staged[name], say)
    return made


def main():
    started = datetime.datetime.now()
    arguments = parse_arguments()
    windows_build, out = arguments.windows_build.resolve(), arguments.out.resolve()
    names, scale, rounds = plan(arguments)
    cache = arguments.cache.resolve()
    launcher = windows_build / "launcher.exe"
    tools = locate_tools(windows_build, arguments.host_build.resolve(), out)
    packer = find_program(arguments.host_build, "zipstart")
    arch = architecture(launcher)
    selected, methods, takes_option = offered_rows(select_rows(arguments, arch, names), packer)
    under_wine = any(row.under_wine for row in selected)
    archive_paths = payloads.paths(out / "payloads", tools.target, names, scale)
    nsis_keys = [row.key for row in selected if row.key in nsis.COMPRESSORS]
    shapes = {name: payloads.PAYLOADS[name][0] for name in names}
    nsis_cache = cache / "benchmark-nsis"
    installer_paths = nsis.installer_paths(archive_paths, shapes, nsis_keys, arch, nsis_cache) if nsis_keys else {}
    trees = [name for name in names if name in payloads.TREES]
    sevenzip_paths = sevenzip_archives(selected, trees, scale, tools.target, cache)
    say(estimate_line(selected, archive_paths, installer_paths, scale, rounds,
                      estimate.tree_parts({row_table.method_of(row) for row in selected} - {None}, names, scale,
                                          tree.exists(cache), sevenzip_paths))
        + ("" if arguments.full else "; --full runs the complete set"))
    staged = {name: tree.stage(cache, scale, tools.target, payloads.TARGET_NAME, say) for name in trees}
    archives = payloads.prepare(out / "payloads", tools.target, names, scale, staged, say)
    sevenzip_made = prepare_sevenzips(tools, sevenzip_paths, staged, cache)
    setups.prepare(tools, packer, launcher, staged, methods, takes_option, {row.key for row in selected},
                   out / "images", say)
    if under_wine:
        stubs = {row.key: launcher for row in selected if row.key == row_table.LAUNCHER}
        stubs.update({f"launcher-{label}": path for label, path in variants(arguments.also_launcher)})
        stamp_images(tools, packer, stubs, {row.key: row for row in selected}, archives, out / "images")
    if nsis_keys:
        tools.installers = nsis.prepare(archives, shapes, nsis_keys, arch, nsis_cache,
                                        lambda key, name: estimate.installer_seconds(key, name, scale), say)
    say(f"{rounds} rounds of {len(selected)} rows on {len(archives)} payloads")
    results = run_rounds(tools, selected, archives, rounds)
    header = (f"Run: {machine_line(tools, under_wine)}; launcher image {arch}; {rounds} rounds; "
              "medians, range of the rounds in brackets")
    summaries = stats.summarise(results, selected, archives, source_sizes(tools, selected, archives))
    write_outputs(out, header, summaries, results, tools, launcher, scale, sevenzip_made)
    shutil.rmtree(out / "images")
    say(f"the whole run took {estimate.format_seconds((datetime.datetime.now() - started).total_seconds())}")


if __name__ == "__main__":
    try:
        main()
    except RunFailed as error:
        sys.exit(f"benchmark: {error}")

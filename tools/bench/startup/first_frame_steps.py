#!/usr/bin/env python3
# Sorts the samples of `perf script -F comm,pid,tid,ip,sym` (call stacks of a
# qiro_app run until its first frame) into the steps of start-up by the
# functions on their stacks and prints the CPU time of each step.
#   first_frame_steps.py <sampling frequency in Hz>  < perf script output
# (fields comm,pid,tid,ip,sym: every thread of the process counts, from the
# moment the starting shell has become qiro_app)
import sys, collections
freq = float(sys.argv[1])
# (step, any of these function names on the stack), first match wins.
steps = [
    ("draw the first frame (grabWindow)", ("QQuickWindow::grabWindow",)),
    ("create the root view and the splash", ("QQmlComponent::create", "QQmlComponent::createWithInitialProperties")),
    ("QML imports and type loading", ("QQmlTypeLoader", "QQmlComponent::loadUrl", "QQmlComponent::QQmlComponent", "QQmlDataBlob")),
    ("app-wide state holders (startShell)", ("startShell",)),
    ("box and service registrations", ("prepareServices",)),
    ("first typefaces", ("registerBundledFonts",)),
    ("document preview", ("installDocumentPreview",)),
    ("QML engine", ("QQmlEngine::QQmlEngine",)),
    ("open data/app.so (its libraries and relocations)", ("qiro::host::Engine::Load",)),
    ("QGuiApplication", ("QGuiApplication::QGuiApplication",)),
    ("main window", ("TopLevelWindow::Open",)),
    ("load qiro_app and its libraries (before main)", ("_dl_start", "_dl_sysdep_start", "dl_main", "_dl_init", "_dl_start_user")),
]
samples = []  # (comm, pid, frames)
frames, head = [], None
for line in sys.stdin:
    if not line.strip():
        if head:
            samples.append((head[0], head[1], frames))
        frames, head = [], None
        continue
    if head is None:
        head = line.split()[:2]
        continue
    frames.append(line.strip())
if head:
    samples.append((head[0], head[1], frames))
pids = {pid for comm, pid, _ in samples if comm == "qiro_app"}
counts = collections.Counter()
total = 0
for comm, pid, stack in samples:
    if pid not in pids or comm == "sh" or not stack:
        continue
    total += 1
    for name, keys in steps:
        if any(k in f for f in stack for k in keys):
            counts[name] += 1
            break
    else:
        counts["other (threads, event loop, exit)"] += 1
ms = lambda n: n * 1000.0 / freq
print(f"{'step':52} {'cpu ms':>8} {'share':>6}")
for name, _ in steps + [("other (threads, event loop, exit)", ())]:
    if counts[name]:
        print(f"{name:52} {ms(counts[name]):8.1f} {100.0 * counts[name] / total:5.1f}%")
print(f"{'total sampled':52} {ms(total):8.1f}")

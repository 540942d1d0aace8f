#!/usr/bin/env python3
"""Writes server/data/paths.json: swimming paths that enter the field, turn and leave it.

Every path is checked with the client's step rule (one degree of turn per step, turn points
taken when the step counter equals their step) at each fish speed of fish.json, so that a
fish of any kind on any path comes in from the edge, turns at least once on screen and
swims out again. The seed keeps the output stable; rerun after changing the fish speeds.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
EDGE_X, EDGE_Y = 12.0, 7.0      # fish beyond these are dropped by the room
INNER_X, INNER_Y = 6.0, 3.5     # a path must reach this inner box
MAX_STEPS = 4000


def trace(start, angle, frame, speed):
    """Yields (step, x, y, turned) per step, like the client's movement step."""
    x, y = start
    current = nxt = angle
    index = 0
    life = 0
    turned = 0
    for _ in range(MAX_STEPS):
        life += 1
        if index < len(frame) and life == frame[index][0]:
            nxt = frame[index][1]
            index += 1
            turned = index
        if current < nxt:
            current += 1
        elif current > nxt:
            current -= 1
        a = current * 0.017453292
        x += speed * math.cos(a)
        y += speed * math.sin(a)
        yield life, x, y, turned


def check(start, angle, frame, speeds):
    for speed in speeds:
        entered = False
        left = False
        for life, x, y, turned in trace(start, angle, frame, speed):
            if abs(x) < INNER_X and abs(y) < INNER_Y:
                entered = True
            if abs(x) > EDGE_X or abs(y) > EDGE_Y:
                left = entered and turned >= 1
                break
        if not left:
            return False
    return True


def candidate(rng, side):
    if side == "left":
        start, base = (-11.5, rng.uniform(-4.0, 4.0)), 0
    elif side == "right":
        start, base = (11.5, rng.uniform(-4.0, 4.0)), 180
    elif side == "bottom":
        start, base = (rng.uniform(-8.0, 8.0), -6.5), 90
    else:
        start, base = (rng.uniform(-8.0, 8.0), 6.5), 270
    start = (round(start[0], 2), round(start[1], 2))
    # aim roughly at the middle of the field
    aim = math.degrees(math.atan2(-start[1], -start[0]))
    while aim - base > 180:
        aim -= 360
    while aim - base < -180:
        aim += 360
    angle = int(round(base + max(-25, min(25, aim - base)) + rng.uniform(-10, 10)))
    frame = []
    step = rng.randint(40, 110)
    heading = angle
    for _ in range(rng.randint(2, 4)):
        turn = rng.choice([-1, 1]) * rng.randint(20, 75)
        heading += turn
        frame.append((step, heading))
        step += abs(turn) + rng.randint(60, 220)
    return start, angle, frame


def main():
    with open(os.path.join(DATA, "fish.json"), encoding="utf-8") as f:
        speeds = sorted({float(row["speed"]) for row in json.load(f)["list"]})
    rng = random.Random(20240611)
    paths = []
    sides = ["left", "right", "bottom", "top"]
    while len(paths) < 40:
        side = sides[len(paths) % 4]
        start, angle, frame = candidate(rng, side)
        if not check(start, angle, frame, speeds):
            continue
        paths.append({
            "id": str(len(paths) + 1),
            "initPosition": f"{start[0]:g}_{start[1]:g}",
            "initAngel": str(angle),
            "Frame": [{str(i): f"{s}_{h}"} for i, (s, h) in enumerate(frame)],
        })
    out = {
        "_comment": "Swimming paths, written by tools/make_paths.py. initPosition is the start "
                    "point x_y in field units (field centred on 0_0; fish beyond |x| 12 or |y| 7 "
                    "are dropped), initAngel the start heading in degrees counter-clockwise from +x, "
                    "Frame the turn points in order: element i holds \"step_heading\" under key i.",
        "paths": paths,
    }
    rows = ",\n".join("  " + json.dumps(p, separators=(", ", ": ")) for p in paths)
    with open(os.path.join(DATA, "paths.json"), "w", encoding="utf-8") as f:
        f.write("{\n \"_comment\": " + json.dumps(out["_comment"]) + ",\n \"paths\": [\n" + rows + "\n ]\n}\n")


if __name__ == "__main__":
    main()

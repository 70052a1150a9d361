#!/usr/bin/env python3
"""Writes the restaurant benchmark's scenes: the same floor plan in blocks of 40 x 60 m.

One block holds 4 pizza machines, 6 counters, 10 tables (5 of four chairs, 5 of one, each
with its money pile), 8 waiters and a customer spawner with its waiting area; the player
stands in the first. A scene of N customers tiles N / 30 blocks, so that tables, chairs,
waiters and floor grow with the crowd; `sized` scenes choose their own numbers of tables
and waiters. When there are several blocks, each is a service area of its own (many
restaurants on one floor): its customers and waiters stay in it, so that a walk is as long
on the largest floor as on one block and the work grows with the crowd, not faster. The
matched scene is one block with what the workload it is compared on keeps going besides
(passers-by, looping tweens, a chef walking grid paths: the benchmark's own components);
the scaled scenes, from 30 customers up, are the game's restaurant alone. The output is
deterministic: run it again after changing the plan, and commit what it writes. The game's remote configuration is copied beside the scenes, since
a session reads it from the folder of its build list.

    bench/restaurant/data/make_scenes.py
"""
import json
import math
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
BLOCK_X, BLOCK_Z = 40.0, 60.0
MACHINES_X = [-12, -4, 4, 12]
COUNTERS = [(-18, -12), (-18, 0), (-18, 12), (18, -12), (18, 0), (18, 12)]
TABLE_COLUMNS = [-10, 6]
TABLE_ROWS = [-16, -8, 0, 8, 16]


def box(name, position, size, layer):
    return {"name": name, "layer": layer, "position": position, "components": [
        {"type": "Renderable", "fields": {"shape": "Box", "size": size, "center": [0, size[1] / 2, 0], "colour": "#B8A890"}},
        {"type": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}}]}


def block(index, origin, tables, waiters, machines, own_area):
    """One block's nodes. With `own_area` they stand under a node of their own that serves
    itself: its customers sit at its tables, its waiters fetch from its machines and serve
    its tables, as in many restaurants side by side on one floor; positions are then the
    block's own, and references start at that node."""
    ox, oz = (0.0, 0.0) if own_area else origin
    prefix = f"Restaurant {index}/" if own_area else ""
    nodes = []
    for i in range(machines):
        x = MACHINES_X[i % 4] + (i // 4) * 2.0
        nodes.append({"name": f"PizzaMachine {index}.{i}", "instance": "PizzaMachine", "position": [ox + x, 0, oz + 24]})
    for i, (x, z) in enumerate(COUNTERS):
        nodes.append(box(f"Counter {index}.{i}", [ox + x, 0, oz + z], [1.2, 1.0, 3.0], 9))
    for i in range(tables):
        column, row = divmod(i, len(TABLE_ROWS))
        x = TABLE_COLUMNS[column % 2] + (column // 2) * 3.0
        template = "Table4" if i % 2 == 0 else "Table1"
        nodes.append({"name": f"{template} {index}.{i}", "instance": template,
                      "position": [ox + x, 0, oz + TABLE_ROWS[row]]})
    for i in range(waiters):
        nodes.append({"name": f"Waiter {index}.{i}", "instance": "Waiter",
                      "position": [ox - 7 + 2 * (i % 8), 0, oz + 19 - 1.5 * (i // 8)]})
    spawner = f"{prefix}CustomerSpwner {index}"
    nodes.append({"name": f"CustomerSpwner {index}", "position": [ox, 0, oz - 27],
                  "components": [{"type": "CustomerSpwner", "fields": {
                      "LinePoint": f"{spawner}/LinePoint", "ExitPoint": f"{spawner}/ExitPoint",
                      "Exit": f"{spawner}/Exit"}}],
                  "children": [
                      {"name": "LinePoint", "position": [0, 0, 4.8], "components": [
                          {"type": "BoxCollider", "fields": {"size": [3.2, 0.2, 1.6], "center": [0, 0.1, 0], "isTrigger": True}}]},
                      {"name": "ExitPoint", "position": [0, 0, 3.4]},
                      {"name": "Exit", "position": [0, 0, -1]}]})
    if not own_area:
        return nodes
    return [{"name": f"Restaurant {index}", "position": [origin[0], 0, origin[1]],
             "components": [{"type": "ServiceArea"}], "children": nodes}]


# What the workload the matched scene is compared on keeps going that the game's play does
# not: its customers all walk (the game's sit and eat most of the time: about 7 of 32 walk at
# once), 40 small things tween for ever, and the chef walks between machines and tables.
PASSERS_BY = 23
LOOPING_TWEENS = 40
MOTIONS = ["Move", "Jump", "Scale"]


def workload_extras(tables, machines):
    """The matched scene's passers-by, looping tweens and walking chef's targets, as nodes
    and the GridWalker component the chef gets."""
    chairs = []
    for i in range(tables):
        template = "Table4" if i % 2 == 0 else "Table1"
        chairs += [f"{template} 0.{i}/Chair{c + 1}" for c in range(4 if template == "Table4" else 1)]
    counters = [f"Counter 0.{i}" for i in range(len(COUNTERS))]
    people_targets = chairs + ["CustomerSpwner 0/Exit"] + counters
    nodes = []
    for i in range(PASSERS_BY):
        x, z = -15 + 30 * (i % 6) / 5, -22 + 40 * (i // 6) / 3
        nodes.append({"name": f"Passer-by {i}", "position": [round(x, 2), 0, round(z, 2)], "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0],
                                                   "movingBody": True}},
            {"type": "PasserBy", "fields": {"speed": 2, "targets": people_targets}}]})
    for i in range(LOOPING_TWEENS):
        x, z = -19 + 38 * (i % 10) / 9, -26 + 50 * (i // 10) / 3
        seconds = round(0.3 + 0.5 * ((i * 7) % 40) / 39, 3)
        nodes.append({"name": f"Tweened prop {i}", "position": [round(x, 2), 0, round(z, 2)], "components": [
            {"type": "Renderable", "fields": {"shape": "Box", "size": [0.2, 0.2, 0.2], "center": [0, 0.1, 0],
                                              "colour": "#D08040"}},
            {"type": "LoopingTween", "fields": {"motion": MOTIONS[i % 3], "seconds": seconds, "amount": 0.5}}]})
    tables_and_machines = [f"PizzaMachine 0.{i}" for i in range(machines)] + [
        f"{'Table4' if i % 2 == 0 else 'Table1'} 0.{i}" for i in range(tables)]
    walker = {"type": "GridWalker", "fields": {"speed": 5, "patienceSeconds": 1, "targets": tables_and_machines}}
    return nodes, walker


def spread(total, parts):
    """`total` split over `parts` as evenly as whole numbers allow."""
    return [total // parts + (1 if i < total % parts else 0) for i in range(parts)]


def scene(name, blocks, tables, waiters, machines, extras=False):
    columns = max(1, math.ceil(math.sqrt(blocks * BLOCK_Z / BLOCK_X)))
    rows = math.ceil(blocks / columns)
    width, depth = columns * BLOCK_X, rows * BLOCK_Z
    left, back = -BLOCK_X / 2, -BLOCK_Z / 2
    centre = [left + width / 2, back + depth / 2]
    nodes = [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "PrefabHolder", "components": [{"type": "PrefabHolder", "fields": {
            "Pizza": "Pizza", "Money": "Money", "CustomerPrefab": "Customer", "Space": "Space", "Table1": "Table1",
            "Table4": "Table4", "PizzaMachine": "PizzaMachine", "MaxText": "MaxText", "WaiterPrefab": "Waiter",
            "WaiterOffice": "WaiterOffice", "PlayerOffice": "PlayerOffice", "Delivery": "Delivery",
            "TableSlip": "TableSlip", "PizzaBox": "PizzaBox", "Bike": "Bike"}}]},
        {"name": "CameraRig", "position": [0, 0, -20], "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 12, -9], "rotation": [53, 0, 0],
             "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearPlane": 0.3, "farPlane": 200}}]}]},
        {"name": "Floor", "layer": 8, "position": [centre[0], 0, centre[1]], "components": [
            {"type": "BoxCollider", "fields": {"size": [width, 0.2, depth], "center": [0, -0.1, 0]}}]},
        box("Back Wall", [centre[0], 0, back + depth + 0.2], [width + 0.8, 2.5, 0.4], 9),
        box("Front Wall", [centre[0], 0, back - 0.2], [width + 0.8, 2.5, 0.4], 9),
        box("Left Wall", [left - 0.2, 0, centre[1]], [0.4, 2.5, depth], 9),
        box("Right Wall", [left + width + 0.2, 0, centre[1]], [0.4, 2.5, depth], 9),
        {"name": "Pathfinding", "components": [{"type": "NavGrid", "fields": {
            "center": [centre[0], 1, centre[1]], "size": [width + 1.2, 4, depth + 1.2], "cellSize": 0.5,
            "walkableLayers": [8], "obstacleLayers": [9], "agentRadius": 0.35}}]},
        {"name": "Player", "tag": "Player", "position": [0, 0, -20], "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "movingBody": True}},
            {"type": "NavAgent", "fields": {"maxSpeed": 5, "acceleration": 40, "angularSpeed": 720,
                                            "stoppingDistance": 0.1, "canMove": False}},
            {"type": "Animator", "fields": {"controller": "Character", "speed": 0.6}},
            {"type": "Player", "fields": {"speed": 5, "_walkLayerMask": [8], "MaxTransform": "Player/MaxPoint",
                                          "_pizzaHolder": "Player/PizzaHolder", "_animator": "Player"}}],
         "children": [{"name": "PizzaHolder", "position": [0, 1.0, 0.5]}, {"name": "MaxPoint", "position": [0, 2.4, 0]}]},
    ]
    if extras:
        extra_nodes, walker = workload_extras(tables, machines)
        nodes[-1]["components"].append(walker)
        nodes.extend(extra_nodes)
    for index, (t, w, m) in enumerate(zip(spread(tables, blocks), spread(waiters, blocks), spread(machines, blocks))):
        origin = (index % columns * BLOCK_X, index // columns * BLOCK_Z)
        nodes.extend(block(index, origin, t, w, m, blocks > 1))
    return {"type": "scene", "name": name, "nodes": nodes}


def node_text(node):
    """One node a line, small enough to read, short enough to diff; an area's nodes a line each."""
    if not any(c["type"] == "ServiceArea" for c in node.get("components", [])):
        return json.dumps(node, separators=(", ", ": "))
    head = {key: value for key, value in node.items() if key != "children"}
    return (json.dumps(head, separators=(", ", ": "))[:-1] + ', "children": [\n' +
            ",\n".join(node_text(child) for child in node["children"]) + "\n]}")


def write(file, content):
    with open(os.path.join(HERE, file), "w") as out:
        out.write('{"type": "scene", "name": %s, "nodes": [\n' % json.dumps(content["name"]))
        out.write(",\n".join(node_text(node) for node in content["nodes"]))
        out.write("\n]}\n")


SCENES = [
    # file, name, blocks, tables, waiters, machines, the compared workload's extras
    ("matched.json", "Matched restaurant", 1, 10, 8, 4, True),
    ("restaurant_30.json", "Restaurant, 30 customers", 1, 10, 8, 4, False),
    ("scaled_300.json", "Scaled restaurant, 300 customers", 10, 100, 80, 40, False),
    ("scaled_1000.json", "Scaled restaurant, 1000 customers, 100 tables, 50 waiters", 34, 100, 50, 40, False),
    ("scaled_3000.json", "Scaled restaurant, 3000 customers", 100, 1000, 800, 400, False),
]

if __name__ == "__main__":
    for file, name, blocks, tables, waiters, machines, extras in SCENES:
        write(file, scene(name, blocks, tables, waiters, machines, extras))
    shutil.copyfile(os.path.join(HERE, "../../../assets/remote_config.json"), os.path.join(HERE, "remote_config.json"))
    with open(os.path.join(HERE, "build_list.json"), "w") as out:
        scenes = ", ".join('"%s"' % file for file, *_ in SCENES)
        out.write('{\n  "type": "build-list",\n  "scenes": ["../../../assets/scenes/home.json", %s],\n'
                  '  "templates": "../../../assets/templates"\n}\n' % scenes)

#!/usr/bin/env python3
"""Writes scenes/MiniFinalScene.json and scenes/prefabs/RideSegment.json, the final ride.

The ride's layout is numbers that depend on each other (lane spacing, wall faces, the switch and
merge heights, the train's size), so it is kept here and the scene files are made from it. Run it
from the repository's top folder after changing a number, then run the ride's tests
(ctest -R 'Ride|ShippedRide|final_ride'). docs/ride.md explains the layout.
"""
import json, math
L = 60.8          # segment length
HALF = 30.4
WT = 0.3          # wall thickness
LANE = 3.2        # lane spacing
WALL = 0.8        # wall centre from its lane centre (faces at 0.65)
OUTER = LANE + WALL
FACE = WALL - WT / 2
A, S0, S1, M, F0, F1 = 4.0, 5.6, 11.6, 22.0, 23.9, 30.4
JUNCTION = F1 - 1.4
# The train's box (its top 0.6 above its centre) enters this zone with its centre at about 5.8,
# the last height at which a deflector switched on ahead of it still guides it into its lane.
CHANGE_ENDS = S0 + 0.9
RESET = 26.0
# The train starts on the lead-in; the camera keeps to the height of a point AHEAD units in
# front of the train's centre (Train/CameraTarget). With the view's half-height of 5 the train
# rides a quarter of the way up the screen: the longest (decorated) train, 2.7 long and leaning
# into a curve, keeps about a unit of grass below its tail, and 6 units of track show ahead of
# its nose (near 4 seconds of riding).
TRAIN_START = -5.0
AHEAD = 2.5
HALF_HEIGHT = 5
R = lambda v: round(v, 4)

def obj(name, pos=None, comps=None, children=None, tag=None, active=None, rot=None, scale=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    t = {}
    if pos is not None: t["position"] = [R(p) for p in pos]
    if rot is not None: t["rotation"] = [0, 0, R(rot)]
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def wall(name, x, y0, y1):
    """A solid vertical wall from y0 up to y1."""
    return obj(name, [x, (y0 + y1) / 2], [{"type": "BoxCollider", "size": [WT, R(y1 - y0)]}])

def slanted(name, face0, face1, side, thick=WT):
    """A solid wall whose guiding face runs from face0 to face1; the wall lies on `side`
    (+1: to the left of the direction of travel, -1: to the right) of that line."""
    (x0, y0), (x1, y1) = face0, face1
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy * side, ux * side          # from the face into the wall
    cx, cy = (x0 + x1) / 2 + nx * thick / 2, (y0 + y1) / 2 + ny * thick / 2
    angle = math.degrees(math.atan2(-dx, dy))
    return obj(name, [cx, cy], [{"type": "BoxCollider", "size": [R(thick), R(length)]}], rot=angle)

def rails(name, p0, p1, alpha=1.0, order=-8):
    """Track pictures from p0 to p1 (the train's centre line), in pieces of about 3.8 units."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    n = max(1, round(length / 3.8))
    angle = math.degrees(math.atan2(-dx, dy))
    kids = []
    for i in range(n):
        t = (i + 0.5) / n
        sp = {"type": "Sprite", "image": "ride_rail", "size": [1.6, R(length / n + 0.02)], "sortingOrder": order}
        if alpha < 1: sp["color"] = [1, 1, 1, alpha]
        kids.append(obj("Piece" if n > 1 else "Piece", [x0 + dx * t, y0 + dy * t], [sp], rot=angle if abs(angle) > 1e-6 else None))
    return obj(name, None, None, kids)

def trigger(name, pos, size, tag=None):
    return obj(name, pos, [{"type": "BoxCollider", "size": size, "isTrigger": True}], tag=tag)

# The train's centre path while a deflector or a funnel guides it.
TRAIN_HALF = 0.6  # half of the length of the train's box (its pointed front comes on top)

def half(o, which):
    """Permanent parts of one half-segment, offset o."""
    y = lambda h: o + h
    kids = []
    # The common corridor after the merge, up to the switch.
    kids += [wall("MidLeft", -WALL, y(0), y(A)), wall("MidRight", WALL, y(0), y(A))]
    # Merge funnels, from the outer walls' faces into the common corridor: whatever lane the
    # train is in (or none), they bring it back to the middle.
    face_out = OUTER - WT / 2
    kids.append(slanted("RightFunnel", (face_out, y(F0)), (FACE - 0.05, y(F1)), -1))
    kids.append(slanted("LeftFunnel", (-face_out, y(F0)), (-(FACE - 0.05), y(F1)), +1))
    # The junction zone of the next half, where the merge ends: it opens the change early, so
    # there are a few seconds to press before the switch.
    kids.append(trigger("Junction", [0, y(JUNCTION)], [1.2, 0.6]))
    # Where the open change ends unused: the train's front is at the switch. A press later than
    # this would switch the deflector on under the train and push it out between two lanes.
    kids.append(trigger("ChangeEnds", [0, y(CHANGE_ENDS)], [1.2, 0.2]))
    # Pictures: the fixed track, and pale hints of the three ways through the switch.
    kids.append(rails("Rails", (0, y(0)), (0, y(S0 - TRAIN_HALF))))
    kids.append(rails("Rails", (0, y(S1 - TRAIN_HALF)), (0, y(F1))))
    for s in (1, -1):
        kids.append(rails("Rails", (s * LANE, y(S1 - TRAIN_HALF)), (s * LANE, y(F0 - 0.3))))
        kids.append(rails("Rails", (s * LANE, y(F0 - 0.3)), (0, y(F1 - TRAIN_HALF))))
        kids.append(rails("Hint", (0, y(S0 - TRAIN_HALF)), (s * LANE, y(S1 - TRAIN_HALF)), alpha=0.35, order=-9))
    kids.append(rails("Hint", (0, y(S0 - TRAIN_HALF)), (0, y(S1 - TRAIN_HALF)), alpha=0.35, order=-9))
    return kids

OBSTACLES = [("Cow", "ride_cow", [1.6, 1.5], 13.6, 0), ("Gate", "ride_gate", [1.8, 1.1], HALF + 13.6, 0),
             ("Rock", "ride_rock", [1.5, 1.2], HALF + 19.6, 0)]

def obstacle(name, image, size, yy, x):
    return obj(name, [x, yy], [
        {"type": "Sprite", "image": image, "size": size, "sortingOrder": 4},
        # The trigger reaches further down than the solid body, so the train's own box meets it
        # before its pointed front touches the body.
        {"type": "BoxCollider", "size": [1.3, 2.4], "offset": [0, -0.6], "isTrigger": True}],
        [obj("Body", None, [{"type": "BoxCollider", "size": [1.1, 1.2]}])], tag="Destroy")

def scenery():
    kids = []
    pics = [("ride_bush", [1.4, 1.2]), ("ride_flowers", [1.0, 0.8]), ("ride_tree", [2.0, 2.0]), ("ride_flowers", [1.0, 0.8])]
    k = 0
    yy = 1.5
    while yy < L:
        for s in (1, -1):
            img, size = pics[(k + (s > 0)) % len(pics)]
            x = s * (5.3 + 1.2 * ((k * 7 + (3 if s > 0 else 5)) % 5) / 4)
            kids.append(obj("Plant", [x, yy + (1.3 if s > 0 else 0)], [{"type": "Sprite", "image": img, "size": size, "sortingOrder": -5}]))
            k += 1
        yy += 4.1
    return kids

def segment():
    kids = [obj("Bed", [0, L / 2], [{"type": "Sprite", "image": "white", "size": [8.8, L + 0.1], "color": "#E7CFA0", "sortingOrder": -15}])]
    kids += [wall("OuterRight", OUTER, 0, L), wall("OuterLeft", -OUTER, 0, L)]
    kids += half(0, "A") + half(HALF, "B")
    kids.append(trigger("SegmentMarker", [0, 8], [8.8, 0.5]))
    kids += [obstacle(*o) for o in OBSTACLES]
    # Beside each obstacle, in both side lanes: passing it there earns a star (RideCheer).
    for o in OBSTACLES:
        kids += [trigger("Passed", [s * LANE, o[3]], [1.2, 0.6]) for s in (1, -1)]
    kids += scenery()
    return obj("Segment", None, [{"type": "RemoveBelowView", "reach": L, "margin": 12}], kids)

def lane_groups():
    """Each lane is a whole corridor of walls from the switch to where the merge begins, so a
    train inside never meets the end of a wall, and the track shown through the switch."""
    straight, right, left = [], [], []
    for o in (0, HALF):
        y = lambda h: o + h
        straight += [obj("Walls", None, None, [wall("Left", -WALL, y(A), y(M)), wall("Right", WALL, y(A), y(M))]),
                     rails("Rails", (0, y(S0 - TRAIN_HALF)), (0, y(S1 - TRAIN_HALF)))]
        for s, group in ((1, right), (-1, left)):
            # The far wall stays until the deflector takes over; the deflector then pushes the
            # train across into the side lane, whose inner wall it runs into.
            group.append(obj("Walls", None, None, [
                wall("Keep", -s * WALL, y(A), y(S0 + 0.3)),
                # Thicker than the train is long: switched on late, under a train already in the
                # switch, it pushes the train out to one side and can never be straddled.
                slanted("Deflector", (-s * FACE, y(S0)), (s * (LANE - FACE + 0.05), y(S1)), s, thick=1.8),
                wall("LaneWall", s * (LANE - WALL), y(S1), y(M))]))
            group.append(rails("Rails", (0, y(S0 - TRAIN_HALF)), (s * LANE, y(S1 - TRAIN_HALF))))
    return straight, right, left

def resets():
    """The reset boxes: after each merge, where every train is back in the middle, and in the
    switch past the point where a press could still take the train across: there a late press
    is undone in the next frame and the train rides on straight (to the obstacle's happy stop).
    That box lies where only a train going straight can be."""
    too_late_y0, too_late_y1 = 8.1, S1
    too_late = lambda name, o: trigger(name, [0, o + (too_late_y0 + too_late_y1) / 2], [0.6, R(too_late_y1 - too_late_y0)])
    return [obj("Unused"),  # child 0 is never tested
            trigger("MergedA", [0, RESET], [8.0, 1.0]),
            too_late("TooLateA", 0),
            trigger("MergedB", [0, HALF + RESET], [8.0, 1.0]),
            too_late("TooLateB", HALF),
            trigger("LanesEndB", [0, HALF + M + 0.9], [8.0, 1.0])]

def anim_pulse(name, amount, length):
    return {"type": "AnimationPlayer", "clips": [{"name": name, "loop": True, "length": length, "tracks": [
        {"property": "scale.x", "keys": [[0, 1], [length / 2, amount], [length, 1]]},
        {"property": "scale.y", "keys": [[0, 1], [length / 2, amount], [length, 1]]}]}]}

def ui_button(name, pos, image, size, extra):
    b = {"type": "Button", "size": size}
    b.update(extra)
    return obj(name, pos, [{"type": "Image", "image": image, "size": size}, b])

def call(method, script="mainScriptFinalMini", target="Controller"):
    return [{"target": target, "script": script, "method": method}]

TRAINS = ["train1_steam", "train2_diesel", "train3_tank", "train4_electric"]

def scene():
    straight, right, left = lane_groups()
    objs = []
    objs.append(obj("Main Camera", [0, TRAIN_START + AHEAD, -10], [
        {"type": "Camera", "halfHeight": HALF_HEIGHT, "aspect": 1.5, "background": "#7CC95A"},
        {"script": "ShowAdsScript"}, {"type": "Interpolate"}], tag="MainCamera"))
    # The lead-in below the first segment, where the ride starts.
    lead = [obj("Bed", [0, -8], [{"type": "Sprite", "image": "white", "size": [8.8, 16], "color": "#E7CFA0", "sortingOrder": -15}]),
            wall("Left", -WALL, -16, 0), wall("Right", WALL, -16, 0),
            wall("OuterLeft", -OUTER, -16, 0), wall("OuterRight", OUTER, -16, 0),
            rails("Rails", (0, -15.2), (0, 0)), trigger("Junction", [0, JUNCTION - HALF], [1.2, 0.6])]
    for i, yy in enumerate([-13, -9, -5, -1.5]):
        for s in (1, -1):
            img = ["ride_tree", "ride_bush", "ride_flowers", "ride_bush"][(i + (s > 0)) % 4]
            size = {"ride_tree": [2, 2], "ride_bush": [1.4, 1.2], "ride_flowers": [1.0, 0.8]}[img]
            lead.append(obj("Plant", [s * (5.6 + 0.5 * (i % 2)), yy], [{"type": "Sprite", "image": img, "size": size, "sortingOrder": -5}]))
    objs.append(obj("LeadIn", None, None, lead))
    objs.append(obj("LaneRig", None, [{"script": "FollowSegment", "Target": "Train", "SegmentLength": L}], [
        obj("Straight", None, None, straight, tag="straight"),
        obj("Right", None, None, right, tag="right"),
        obj("Left", None, None, left, tag="left"),
        obj("Resets", None, None, resets(), tag="Trigger")]))
    objs.append({"prefab": "RideSegment", "name": "Segment"})
    objs.append(obj("Templates", None, None, [{"prefab": "RideSegment", "name": "Segment"}], active=False))
    holder = obj("Holder", None, [{"script": "ShowChosenTrain"}],
                 [obj("Train%d" % (i + 1), None, [{"type": "Sprite", "image": t, "sortingOrder": 6}], rot=90, scale=[0.45, 0.45, 1])
                  for i, t in enumerate(TRAINS)]
                 # The decorated train, worn in place of the plain picture (WearTrainLook); the
                 # decoration draws it facing left, so it turns the other way to face up the track.
                 + [{"prefab": "DecoratedTrain", "name": "Look",
                     "overrides": {"active": False, "transform": {"rotation": [0, 0, -90], "scale": [0.45, 0.45, 1]}}}])
    objs.append(obj("Train", [0, TRAIN_START], [
        {"type": "BoxCollider", "size": [1.0, 1.2]},
        {"type": "RigidBody", "mass": 0.1, "linearDrag": 2.5, "gravityScale": 0, "fixedRotation": True},
        {"type": "Interpolate"},
        {"type": "AnimationPlayer", "clips": [
            {"name": "Chug", "loop": True, "length": 0.6, "tracks": [
                {"path": "Holder", "property": "scale.x", "keys": [[0, 1], [0.3, 1.03], [0.6, 1]]},
                {"path": "Holder", "property": "scale.y", "keys": [[0, 1], [0.3, 1.03], [0.6, 1]]}]},
            {"name": "TrainTurnRight", "loop": False, "length": 0.8, "tracks": [
                {"path": "Holder", "property": "rotation.z", "keys": [[0, 0], [0.3, -15], [0.8, 0]]}]}]},
        {"type": "AudioSource", "clip": "whistle", "playOnStart": True, "volume": 0.8},
        {"script": "triggerScript", "objName": "Junction", "closeName": "ChangeEnds"},
        {"script": "TrainTriggerScript", "gameOverPopUp": "UI/StopPopUp"},
        {"script": "ScriptTrigger", "objName": "SegmentMarker", "ColliderForInstantiate": "Templates/Segment"},
        {"script": "LeanWithMotion", "Picture": "Train/Holder"},
        {"script": "RideCheer", "objName": "Passed", "popUp": "UI/StopPopUp", "burst": "Train/CheerBurst",
         "bigStar": "UI/Stars/Big", "pips": ["UI/Stars/Pip%d" % i for i in range(PIPS)],
         "popUpStars": ["UI/StopPopUp/Stars/Star%d" % i for i in range(PIPS)]}],
        [holder, obj("CameraTarget", [0, AHEAD]), cheer_burst(),
         # A pointed front: whatever the train meets head-on, it meets a slanted face and slides
         # off to one side instead of stopping against it.
         obj("Nose", [0, 0.6], [{"type": "BoxCollider", "size": [0.7071, 0.7071]}], rot=45)]))
    objs.append(obj("Controller", None, [{"script": "mainScriptFinalMini", "Train": "Train", "FollowObject": "Train/CameraTarget"}]))
    objs.append(obj("Sounds", None, None, [
        obj("Chime", None, [{"type": "AudioSource", "clip": "chime", "volume": 0.8}]),
        obj("Whoosh", None, [{"type": "AudioSource", "clip": "whoosh", "volume": 0.9}])]))
    objs.append(obj("Sign", None, [{"script": "LaneChangeSign", "sign": "UI/LaneSign", "hideWhile": "UI/StopPopUp", "openSound": "Sounds/Chime", "changeSound": "Sounds/Whoosh"}]))
    bx, by = 5.9, -3.2
    glow = lambda n, x: obj(n, [x, by], [{"type": "Image", "image": "lane_glow", "size": [3.4, 3.4]}, anim_pulse("Glow", 1.15, 0.8)])
    ui = [obj("LaneSign", None, None, [glow("GlowLeft", -bx), glow("GlowRight", bx)], active=False),
          ui_button("LeftButton", [-bx, by], "button_lane_left", [2.6, 2.6],
                    {"pressSound": "click", "onPress": call("LeftDown"), "onRelease": call("LeftUp")}),
          ui_button("RightButton", [bx, by], "button_lane_right", [2.6, 2.6],
                    {"pressSound": "click", "onPress": call("RightDown"), "onRelease": call("RightUp")})]
    replay = ui_button("ReplayButton", [-1.9, -1.5], "button_replay", [2.2, 2.2], {"clickSound": "pop", "onClick": call("Replay")})
    replay["components"].append(anim_pulse("Pulse", 1.08, 1.2))
    popup = obj("StopPopUp", None, [{"type": "AudioSource", "clip": "boing", "playOnStart": True}], [
        obj("Dim", None, [{"type": "Image", "image": "dim", "size": [15, 10], "color": [1, 1, 1, 0.45], "touchTarget": True}]),
        obj("Panel", [0, 0.2], [{"type": "Image", "image": "panel_medium", "size": [9, 6]}]),
        obj("Picture", [0, 1.4], [{"type": "Image", "image": "ride_stop_picture", "size": [4.8, 2.4]}, anim_pulse("Bob", 1.04, 1.6)],
            [stop_trains(), stop_painted_train()]),
        replay,
        ui_button("HomeButton", [1.9, -1.5], "button_home", [2.2, 2.2], {"clickSound": "pop", "onClick": call("Home")}),
        obj("Cheer", None, [{"type": "AudioSource", "clip": "sparkle", "playOnStart": True, "volume": 0.7}])], active=False)
    popup["children"].insert(3, popup_stars())
    ui.append(stars_counter())
    ui.append(popup)
    objs.append(obj("UI", None, [{"type": "Canvas"}], ui))
    objs.extend(little_hands())
    objs.append(obj("Fader", None, [{"script": "ScreenFader", "FadingTexture": "fade_black", "FadingSpeed": 0.8}]))
    return {"objects": objs}

# The stars a ride can show; more are still counted (the big star has grown by then).
PIPS = 10

def cheer_burst():
    """Stars bursting from the train as it passes an obstacle by another lane."""
    return obj("CheerBurst", [0, 0.4], [{"type": "ParticleEmitter", "image": "particle_star", "duration": 0.6,
        "bursts": [{"time": 0, "count": 18}], "lifetime": 0.8, "startSpeed": 3.2, "speedJitter": 1.4, "spread": 360,
        "startSize": 0.45, "endSize": 0.1, "startColor": "#FFD34D", "endColor": [1, 1, 1, 0], "gravity": [0, -2],
        "sortingOrder": 24, "maxParticles": 24, "randomRotation": True, "spin": 180}])

def stars_counter():
    """The ride's stars in the top right corner: a big star that grows with each star, and the
    stars won so far in two rows of five beside it."""
    pips = [obj("Pip%d" % i, [R(5.35 - 0.62 * (i % 5)), 4.2 if i < 5 else 3.58],
                [{"type": "Image", "image": "badge_star", "size": [0.58, 0.58]}], active=False) for i in range(PIPS)]
    big = obj("Big", [6.4, 3.9], [{"type": "Image", "image": "badge_star", "size": [1.1, 1.1]}])
    return obj("Stars", None, None, [big] + pips)

def popup_stars():
    """The stars of the ride that stopped, in a row under the picture."""
    w = 0.5
    return obj("Stars", [0, -0.02], None, [obj("Star%d" % i, [R((i - (PIPS - 1) / 2) * 0.56), 0],
               [{"type": "Image", "image": "badge_star", "size": [w, w]}], active=False) for i in range(PIPS)])

def stop_trains():
    """The train that rode, on the happy-stop picture: facing right, nose to nose with the cow,
    its wheels on the picture's shadow. One picture per train; only the chosen one shows."""
    w = 1.9
    return obj("Trains", [-1.3, -0.34], [{"script": "ShowChosenTrain"}],
               [obj("Train%d" % (i + 1), None, [{"type": "Image", "image": t, "size": [w, R(w * 260 / 400)]}])
                for i, t in enumerate(TRAINS)])

def stop_painted_train():
    """The train that rode in the look the child gave it, in place of its plain picture
    (docs/little-hands.md): the ride's layered train, drawn at the plain picture's size and
    turned to face the cow."""
    return obj("Painted", [-1.3, -0.34], [{"script": "PaintedTrainPicture", "layers": "Train/Holder/Look",
                                          "plain": ["../Trains"], "scale": R(1.9 / 6),
                                          "mirror": True}])

def little_hands():
    """The train the child decorated, the held home button and the hint hand (docs/little-hands.md)."""
    look = "Train/Holder/Look/"
    wear = obj("TrainLook", None, [{"script": "WearTrainLook",
        "colourGroups": [look + "Colours%d" % i for i in range(1, 5)],
        "tyreGroups": [look + "TyresOfTrain/Tyres%d" % i for i in range(1, 5)],
        "decalGroups": [look + "DecalTrain/Shared"] * 3 + [look + "DecalTrain/Electric"],
        "look": "Train/Holder/Look", "plain": ["Train/Holder/Train%d" % i for i in range(1, 5)]}])
    dots = []
    for k in range(12):
        a = math.pi / 2 - 2 * math.pi * k / 12
        dots.append(obj("Dot%d" % k, [round(0.86 * math.cos(a), 3), round(0.86 * math.sin(a), 3)],
                        [{"type": "Image", "image": "ring_dot", "size": [0.3, 0.3]}], active=False))
    home = obj("HomeUI", None, [{"type": "Canvas"}], [
        obj("HomeButton", [-6.4, 3.9], [{"type": "Image", "image": "button_home_small", "size": [1.3, 1.3]},
                                        {"type": "Button", "size": [1.3, 1.3]},
                                        {"script": "HoldHomeButton", "ring": ["./Ring/Dot%d" % k for k in range(12)]}],
            [obj("Ring", None, None, dots)])])
    hint = obj("HintUI", None, [{"type": "Canvas"},
        {"script": "HintHand", "steps": ["UI/RightButton", "UI/LeftButton", "UI/StopPopUp/ReplayButton"],
         "targets": [None, None, None], "whenActive": ["UI/LaneSign", "UI/LaneSign", None], "hand": "./Hand"}],
        [obj("Hand", None, None, [obj("Picture", [0.2, -0.7], [{"type": "Image", "image": "hint_hand", "size": [1.6, 1.6]}])],
             active=False)])
    return [wear, home, hint]

if __name__ == "__main__":
    json.dump(segment(), open("scenes/prefabs/RideSegment.json", "w"), indent=1)
    json.dump(scene(), open("scenes/MiniFinalScene.json", "w"), indent=1)

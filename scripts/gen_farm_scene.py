#!/usr/bin/env python3
"""Writes assets/scenes/A_MainMap.json, the farm map.

The nine vehicles, the driving camera, the vehicle simulator and the driving
buttons come from the VehicleTest scene (the same vehicles parked side by
side at x = 0, facing -x); this script adds the farm: the hub with its
panels and texts, the harvesters' headers, cutting triggers and pipes, the
crop fields ahead of the harvesters, the crop market and the oil market at
the far end of the fields (x = -300) with the pile holders, and the HUD.

Run it after changing it or VehicleTest; the output is committed.
`--check` writes nothing and fails (status 1, naming the first differing
line) when the committed scene is not exactly the script's output.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE = os.path.join(ROOT, "assets", "scenes", "VehicleTest.json")
OUT = os.path.join(ROOT, "assets", "scenes", "A_MainMap.json")

# Crop spacing (m) and the fields: (id, tag, x from, rows, z centre, across).
SPACING = 1.5
FIELD_START_X = -30.0
FIELDS = [
    ("wheatField", "koszenie", 150, -27.0, 8),   # ahead of the Bizon
    ("cornField", "koszenie_corn", 100, -9.0, 6),  # ahead of the CornHarv
    ("wheatField2", "koszenie", 100, 36.0, 8),   # ahead of the Class
    ("riceField", "klos_rice", 30, -57.0, 18),  # the paddy left of the Ursus
]
MARKET_X = -300.0

# Objects of VehicleTest that the farm does not take: its title, help and the
# vehicle picker buttons (the farm changes vehicles through its own panel).
DROP_PREFIXES = ("pick",)
DROP_IDS = {"title", "help"}


def ref(obj_id, component=None):
    r = {"ref": obj_id}
    if component:
        r["component"] = component
    return r


def text(obj_id, name, parent, value, active=True):
    o = {"id": obj_id, "name": name, "parent": parent,
         "components": [{"type": "Text", "fields": {"text": value}}]}
    if not active:
        o["active"] = False
    return o


def button(obj_id, name, parent, target, method, label, component="mapManager", sprite=None,
           active=True):
    comps = []
    if sprite is not None:
        comps.append({"type": "Image", "fields": {"sprite": sprite}})
    comps.append({"type": "Button", "fields": {"onClick": [
        {"target": ref(target, component), "method": method}]}})
    o = {"id": obj_id, "name": name, "parent": parent, "components": comps}
    if not active:
        o["active"] = False
    return [o, text(obj_id + "Label", name + "Label", obj_id, label)]


def harvester_parts(vid, prefix, header_field, straw, rice):
    """Header (with reel), cutting trigger and pipe (with grain spawn) of one harvester."""
    objs = [
        {"id": vid + "Header", "name": prefix + "Header", "parent": vid,
         "position": [0, 1.0, 3.6], "rotation": [55, 0, 0],
         "components": [
             {"type": "AudioSource", "fields": {"clip": "header_running", "loop": True}},
             {"type": "headerController", "fields": {
                 "headerRotator": ref(vid + "Reel"),
                 "rotatorSpeed": 180,
                 "_audioS": ref(vid + "Header", "AudioSource"),
                 "liftRotatorSound": "header_lift",
                 "vehiclectr_bizon": ref("bizon", "VehicleControl"),
                 "vehiclectr_corn": ref("cornharv", "VehicleControl"),
                 "vehiclectr_class": ref("class", "VehicleControl")}}]},
        {"id": vid + "Reel", "name": prefix + "Reel", "parent": vid + "Header",
         "position": [0, 0.4, 0.6]},
        {"id": vid + "Cutter", "name": prefix + "Cutter", "parent": vid,
         "position": [0, 0.6, 4.6],
         "components": [
             {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [6.0, 1.6, 1.6]}},
             {"type": "koszenieScript", "fields": dict(
                 {header_field: ref(vid + "Header", "headerController")},
                 **({"slomaPrefab": ref("strawTemplate"),
                     "slomaTransformPos": ref(vid + "StrawSpawn"),
                     "slomaParent": ref("strawHolder")} if straw else {}))}]},
        {"id": vid + "Pipe", "name": prefix + "Pipe", "parent": vid,
         "position": [-1.4, 3.6, -1.0],
         "components": [
             {"type": "AudioSource"},
             {"type": "pipeController", "fields": dict({
                 "_audioS": ref(vid + "Pipe", "AudioSource"),
                 "liftRotatorSound": "pipe_swing",
                 "ziarnoPrefab": ref("cornGrainTemplate" if prefix == "CornHarv" else "grainTemplate"),
                 "ziarnoTransformPos": ref(vid + "GrainSpawn"),
                 "ziarnoParent": ref("cornPile" if prefix == "CornHarv" else "wheatPile"),
                 "koszenieScript_bizon": ref("bizonCutter", "koszenieScript"),
                 "koszenieScript_corn": ref("cornharvCutter", "koszenieScript"),
                 "koszenieScript_class": ref("classCutter", "koszenieScript")},
                 **({"ziarnoPrefab_Rice": ref("riceGrainTemplate"),
                     "ziarnoTransformPos_Rice": ref(vid + "GrainSpawn"),
                     "ziarnoParent_Rice": ref("ricePile")} if rice else {}))}]},
        {"id": vid + "GrainSpawn", "name": prefix + "GrainSpawn", "parent": vid + "Pipe",
         "position": [0, 0, -4.0]},
    ]
    if straw:
        objs.append({"id": vid + "StrawSpawn", "name": prefix + "StrawSpawn", "parent": vid,
                     "position": [0, 1.0, -4.0]})
    return objs


# A grain object is a small box that hardly rolls: a poured pile comes to
# rest within seconds and its bodies sleep, so piles at the market cost the
# frame nothing once they lie still. (Small spheres far from the centre of
# the 8 km ground box never rest: the contact test loses precision there.)
GRAIN_SHAPE = {"type": "BoxCollider", "fields": {"size": [0.22, 0.22, 0.22]}}
GRAIN_BODY = {"angularDrag": 3.0}


def template(obj_id, name, tag, shape, body=None):
    """An inactive template of a spawned object (a small dynamic body)."""
    fields = {"mass": 1.0}
    fields.update(body or {})
    return {"id": obj_id, "name": name, "tag": tag, "active": False,
            "position": [0, -50, 0],
            "components": [{"type": "Rigidbody", "fields": fields}, shape]}


def fields():
    objs = []
    for fid, tag, rows, zc, across in FIELDS:
        objs.append({"id": fid, "name": fid[0].upper() + fid[1:]})
        z0 = zc - (across - 1) * SPACING / 2
        for r in range(rows):
            for a in range(across):
                objs.append({"id": "%s_%d_%d" % (fid, r, a), "name": tag, "tag": tag,
                             "parent": fid,
                             "position": [FIELD_START_X - r * SPACING, 0.6,
                                          round(z0 + a * SPACING, 3)],
                             "components": [{"type": "BoxCollider", "fields": {
                                 "isTrigger": True, "size": [0.4, 1.2, 0.4]}}]})
    return objs


# The rider of each vehicle as the rider skin sees it: the skin driver of the
# level (`skinsControllerLevel`) dresses the nine drivers in the skin in use.
SKIN_DRIVERS = [  # (name, renderer field, skinned renderer field)
    ("Ursus", "playerHummer_Renderer", "player2_SkinnedRenderer"),
    ("Bizon", "playerDodge_Renderer", "player1_SkinnedRenderer"),
    ("Pickup", "player6_Renderer", "player6_SkinnedRenderer"),
    ("CornHarv", "player4_Renderer", "player4_SkinnedRenderer"),
    ("Backhoe", "player5_Renderer", "player5_SkinnedRenderer"),
    ("JD", "playerShelby_Renderer", "player3_SkinnedRenderer"),
    ("Modern", "player7_Renderer", "player7_SkinnedRenderer"),
    ("Cabrio", "player8_Renderer", "player8_SkinnedRenderer"),
    ("Class", "player9_Renderer", "player9_SkinnedRenderer"),
]
SKINS = ["farmer", "rocker", "robber", "swat", "farmer_lady", "policeman", "sheriff", "doctor",
         "texas_man", "prostitute", "pimp", "roadworker", "farmer_girl", "firefighter",
         "beachbabe", "grandma", "grandpa", "hippie", "streetman", "redneck"]


def skin_drivers():
    """The nine skin drivers and the level's skin driver component."""
    objs = [{"id": "drivers", "name": "Drivers"}]
    fields = {}
    for name, renderer, skinned in SKIN_DRIVERS:
        did = "driver" + name
        objs.append({"id": did, "name": "Driver_" + name, "parent": "drivers",
                     "components": [{"type": "SkinnedMeshRenderer", "fields": {
                         "materials": ["skin_farmer", "skin_farmer"],
                         "sharedMesh": "rider_farmer"}}]})
        fields[renderer] = ref(did, "SkinnedMeshRenderer")
        fields[skinned] = ref(did, "SkinnedMeshRenderer")
    fields["farmer_Renderer"] = "rider_farmer"
    fields["normal_Renderer"] = "rider_normal"
    for skin in SKINS:
        fields["_skin_" + skin] = "skin_" + skin
    objs.append({"id": "skinsControllerLevel", "name": "skinsControllerLevel",
                 "components": [{"type": "skinsControllerLevel", "fields": fields}]})
    return objs


# The weather: the sun, the rain with its sound, the rain of each vehicle's
# map camera and of the rides, the nine map cameras, and the look driver.
VEHICLE_IDS = ["ursus", "bizon", "pickup", "cornharv", "backhoe", "jd", "modern", "cabrio",
               "class"]
RIDE_RAIN = ["rainMap_train", "rainMap_train2", "rainMap_plane", "rainMap_ship"]


def weather():
    """The weather objects and the `weatherController` of the farm map."""
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [53.7, 215.2, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.3}}]},
        {"id": "rain", "name": "Rain", "parent": "camera", "active": False},
        {"id": "rainSound", "name": "RainSound", "active": False,
         "components": [{"type": "AudioSource", "fields": {"clip": "rain_loop", "loop": True,
                                                           "playOnAwake": True}}]},
    ]
    fields = {
        "dirLight": ref("sun", "Light"), "sunObj": ref("sun"),
        "rain": ref("rain"), "rainSound": ref("rainSound"),
        "skybox_day": "sky_day", "skybox_sunset": "sky_sunset", "skybox_rain": "sky_rain",
        "skybox_night": "sky_night", "skybox_night_low": "sky_night_low",
        "sand_bright": "sand_bright", "sand_tex": "sand_sunset",
        "sand_tex_default": "sand_default",
        "road_bright": "road_bright", "road_tex": "road_sunset",
        "road_tex_default": "road_default",
    }
    for i, vid in enumerate(VEHICLE_IDS, 1):
        cam = "mapCam%d" % i
        objs.append({"id": cam, "name": "MapCam%d" % i, "parent": vid,
                     "position": [-52, 272, -58], "rotation": [90, 0, 0],
                     "components": [{"type": "Camera", "enabled": False}]})
        objs.append({"id": "rainMap%d" % i, "name": "rainMap%d" % i, "parent": vid,
                     "position": [0, 12, 0], "active": False})
        fields["rainMap%d" % i] = ref("rainMap%d" % i)
        fields[cam] = ref(cam, "Camera")
    objs.append({"id": "rides", "name": "Rides"})
    for name in RIDE_RAIN:
        objs.append({"id": name, "name": name, "parent": "rides", "active": False})
        fields[name] = ref(name)
    objs.append({"id": "weather", "name": "Weather",
                 "components": [{"type": "weatherController", "fields": fields}]})
    return objs


def farm_lights():
    """The town lights, campfires and mist the hub switches on by quality and weather."""
    objs = [{"id": "cityLights", "name": "CityLights", "active": False},
            {"id": "cityLights2", "name": "CityLights2", "active": False},
            {"id": "campfire", "name": "Campfire", "position": [-60, 0, 20], "active": False},
            {"id": "campfire2", "name": "Campfire2", "position": [-200, 0, 20], "active": False},
            {"id": "cemeteryMist", "name": "CemeteryMist", "position": [-150, 0, 80],
             "active": False}]
    fields = {"city_lights": ref("cityLights"), "city_lights2": ref("cityLights2"),
              "Campfire": ref("campfire"), "Campfire2": ref("campfire2"),
              "CemeteryMist": ref("cemeteryMist")}
    return objs, fields


def onfoot_objects():
    """The walking farmer: his shell, the on-foot holder (started by the scene
    gate when the walk is on), his HUD beside the driving HUD, and the trial
    popup for a locked vehicle."""
    holder = "onfootHolder"

    def call(method, component="VehicleEnterExit"):
        return [{"target": ref(holder, component), "method": method}]

    def hud_button(obj_id, name, parent, method, label, active=True):
        o = {"id": obj_id, "name": name, "parent": parent,
             "components": [{"type": "Button", "fields": {"onClick": call(method)}}]}
        if not active:
            o["active"] = False
        return [o, text(obj_id + "Label", name + "Label", obj_id, label)]

    objs = [{"id": "farmer", "prefab": "onfoot/FarmerShell", "position": [0, 0, 0],
             "active": False}]
    objs += hud_button("exitCar", "ExitCarButton", "gameGUI", "Exit", "EXIT", active=False)
    objs += [{"id": "farmerControls", "name": "FarmerControls", "parent": "canvas",
              "active": False},
             {"id": "moveStick", "name": "MoveStick", "parent": "farmerControls",
              "components": [{"type": "Joystick"}]},
             {"id": "turnPad", "name": "TurnPad", "parent": "farmerControls",
              "components": [{"type": "Joystick"}]},
             {"id": "jump", "name": "JumpButton", "parent": "farmerControls",
              "components": [
                  {"type": "Image", "fields": {"color": [1, 1, 1, 0.25]}},
                  {"type": "Button", "fields": {
                      "onPointerDown": [{"target": ref("jump", "FarmerJumpButton"),
                                         "method": "PointerDown"}],
                      "onPointerUp": [{"target": ref("jump", "FarmerJumpButton"),
                                       "method": "PointerUp"}]}},
                  {"type": "FarmerJumpButton"}]},
             text("jumpLabel", "JumpButtonLabel", "jump", "JUMP")]
    objs += hud_button("enterCar", "EnterCarButton", "farmerControls", "EnterFromButton",
                       "ENTER", active=False)
    objs += hud_button("carLocked", "CarLockedButton", "farmerControls", "LockedButton",
                       "LOCKED", active=False)
    objs += hud_button("torch", "TorchButton", "farmerControls", "TorchButton", "TORCH",
                       active=False)

    objs += [{"id": "walkOffer", "name": "WalkOfferPopup", "parent": "canvas", "active": False},
             text("walkOfferTitle", "WalkOfferTitle", "walkOffer", ""),
             {"id": "walkOfferPicture", "name": "WalkOfferPicture", "parent": "walkOffer",
              "components": [{"type": "Image"}]},
             {"id": "walkOfferWatch", "name": "WalkOfferWatchButton", "parent": "walkOffer",
              "components": [{"type": "Button"}]},
             text("walkOfferWatchLabel", "WalkOfferWatchButtonLabel", "walkOfferWatch",
                  "WATCH VIDEO"),
             {"id": "walkOfferClose", "name": "WalkOfferCloseButton", "parent": "walkOffer",
              "components": [{"type": "Button"}]},
             text("walkOfferCloseLabel", "WalkOfferCloseButtonLabel", "walkOfferClose", "CLOSE")]

    driving = ["gas", "reverse", "steeringArrows", "brake", "nitro", "speedLabel", "speedometer",
               "headerDown", "headerUp", "pipeOpen", "pipeClose"]
    objs.append({"id": holder, "name": "OnFoot", "active": False, "components": [
        {"type": "VehicleEnterExit", "fields": {"farmer": ref("farmer")}},
        {"type": "OnFootUi", "fields": {
            "gameUi": ref("gameGUI"),
            "farmerCanvas": ref("farmerControls"),
            "joystick": ref("moveStick", "Joystick"),
            "turnJoystick": ref("turnPad", "Joystick"),
            "buttonExitCar": ref("exitCar"),
            "buttonEnterCar": ref("enterCar"),
            "buttonCarLocked": ref("carLocked"),
            "buttonJump": ref("jump"),
            "buttonTorch": ref("torch"),
            "buttonCamera": ref("cameraButton", "Button"),
            "drivingElements": [ref(d) for d in driving]}},
        {"type": "LockedCarOffer", "fields": {
            "popup": ref("walkOffer"),
            "popupTitle": ref("walkOfferTitle", "Text"),
            "popupPicture": ref("walkOfferPicture", "Image"),
            "watchButton": ref("walkOfferWatch", "Button"),
            "closeButton": ref("walkOfferClose", "Button"),
            "pictures": ["walk_offer_cornharv", "walk_offer_backhoe", "walk_offer_jd",
                         "walk_offer_modern", "walk_offer_cabrio", "walk_offer_class"]}}]})
    return objs


# The oil and egg jobs: the oil field between the start and the oil market,
# and the eggs, ten of them in the Ursus's lane ahead of it and two more by
# the campfire. Barrels, pouring, the barrel trigger and the eggs start
# switched off: the jobs lay them out when no wait runs.
OIL_FIELD = [-150.0, 0, 60]
EGG_LANE_Z = -36
EGG_XS = [-8 - 5 * i for i in range(10)]


def side_jobs():
    box = lambda size: {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}}
    x, y, z = OIL_FIELD
    objs = [
        {"id": "oilField", "name": "OilField", "position": OIL_FIELD,
         "components": [{"type": "oilScript", "fields": {
             "barrels_ground": ref("barrelsGround"),
             "barrels_przyczepa": ref("barrelsPrzyczepa"),
             "oil_pour": ref("oilPour"),
             "trigger_barrelsDialog": ref("triggerBarrels")}},
             {"type": "counterOil"}]},
        {"id": "barrelsGround", "name": "BarrelsGround", "parent": "oilField", "active": False},
        {"id": "barrelsPrzyczepa", "name": "BarrelsPrzyczepa", "parent": "trailer",
         "active": False},
        {"id": "oilPour", "name": "OilPour", "parent": "oilField", "active": False},
        {"id": "triggerBarrels", "name": "TriggerBarrels", "position": [x, 1.5, z],
         "active": False, "components": [box([8, 3, 8]), {"type": "triggerOilBarrels"}]},
        {"id": "checkerTrailerOil", "name": "CheckerTrailerOil", "position": [x, 1.5, z],
         "components": [box([20, 3, 20]), {"type": "checkerTrailerOil"}]},
        {"id": "triggerOilDialog", "name": "TriggerOilDialog", "position": [x + 20, 1.5, z],
         "components": [box([6, 3, 20]), {"type": "triggerOilDialog"}]},
        {"id": "auraOil", "name": "AuraOil", "position": [x, 2, z], "active": False},
        {"id": "oilArrows", "name": "OilArrows", "position": [x, 4, z], "active": False},
        text("timerOil", "TimerOil", "auraOil", ""),
        {"id": "eggsCounter", "name": "EggsCounter", "components": [{"type": "counterEggs"}]},
        {"id": "auraEgg", "name": "AuraEgg", "position": [-30, 2, EGG_LANE_Z], "active": False},
        {"id": "eggsArrows", "name": "EggsArrows", "position": [-30, 4, EGG_LANE_Z]},
        text("timerEggs", "TimerEggs", "auraEgg", ""),
        {"id": "triggerEggDialog", "name": "TriggerEggDialog", "position": [-60, 1.5, 20],
         "components": [box([6, 3, 6]), {"type": "triggerEggDialog"}]},
    ]
    spots = [[ex, 0.6, EGG_LANE_Z] for ex in EGG_XS] + [[-55, 0.6, 24], [-65, 0.6, 16]]
    for n, pos in enumerate(spots, 1):
        objs.append({"id": "egg%d" % n, "name": "Egg%d" % n, "position": pos, "active": False,
                     "components": [{"type": "SphereCollider",
                                     "fields": {"isTrigger": True, "radius": 1.2}},
                                    {"type": "eggScript"}]})
    hub_fields = {"auraOil": ref("auraOil"), "OilArrows": ref("oilArrows"),
                  "TimerOil": ref("timerOil"), "auraEgg": ref("auraEgg"),
                  "eggsArrows": ref("eggsArrows"), "TimerEggs": ref("timerEggs"),
                  "eggs": [ref("egg%d" % n) for n in range(1, len(spots) + 1)],
                  "sound_egg": "farm_egg", "sound_oilbarrels": "farm_oil_barrels"}
    return objs, hub_fields




# The zones, the ambience and the map view. The Ursus starts at z = -36 and
# the Asian quarter's music zone lies on its way, from 40 to 140 m ahead.
ZONES = [  # (id, name, component, position, size)
    ("zoneCemetery", "TriggerCemetery", "triggerCemetery", [-150, 1.5, 80], [30, 3, 30]),
    ("zoneCity", "TriggerCityEntrance", "triggerCityEntrance", [-200, 1.5, -90], [20, 3, 40]),
    ("zoneStudFarm", "TriggerStudFarm", "triggerStudFarm", [-90, 1.5, 110], [30, 3, 30]),
    ("zoneAsia", "MusicAsiaZone", "musicAsiaSwitch", [-90, 1.5, -36], [100, 3, 6]),
]


def box_trigger(size):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}}


def world_ambience():
    """The zones, the music, the garage door, the rooster, the blinking
    lights, the swaying trees and the late scenery; and the hub's music fields."""
    objs = [{"id": "music", "name": "Music"},
            {"id": "musicCountry", "name": "MusicBamaCountry", "parent": "music",
             "components": [{"type": "AudioSource", "fields": {
                 "clip": "farm_music_country", "loop": True, "playOnAwake": True}}]},
            {"id": "musicAsia", "name": "MusicAsia", "parent": "music", "active": False,
             "components": [{"type": "AudioSource", "fields": {
                 "clip": "farm_music_asia", "loop": True, "playOnAwake": True}}]}]
    for oid, name, comp, pos, size in ZONES:
        objs.append({"id": oid, "name": name, "position": pos,
                     "components": [box_trigger(size), {"type": comp}]})
    objs += [
        {"id": "garage", "name": "Garage_Farm", "position": [25, 0, -50]},
        {"id": "garageDoor", "name": "garaz_door", "parent": "garage",
         "components": [{"type": "Animator", "fields": {"defaultState": "garaz_doors_close",
                                                        "states": [
             {"name": "garaz_doors", "length": 1.0, "loop": False},
             {"name": "garaz_doors_close", "length": 1.0, "loop": False}]}}]},
        {"id": "garageZone", "name": "GarageDoorZone", "parent": "garage",
         "position": [25, 1.5, -44],
         "components": [box_trigger([10, 3, 8]),
                        {"type": "AudioSource", "fields": {"clip": "farm_garage_door",
                                                          "playOnAwake": False}},
                        {"type": "garazOpener", "fields": {
                            "anim": ref("garageDoor", "Animator")}}]},
        {"id": "rooster", "name": "Rooster", "position": [30, 0, -60],
         "components": [{"type": "AudioSource"},
                        {"type": "roosterSound", "fields": {
                            "asorce": ref("rooster", "AudioSource"),
                            "roosters": "farm_rooster"}}]},
    ]
    blinkers = [("fireTruck", "FireTruck", "blinkFiretruck", [-180, 0, 60],
                 "flare_firetruck_red", "flare_firetruck_red_right"),
                ("roadWorks", "RoadWorks", "blinkRoadLights", [-120, 0, -60],
                 "flare_image_left_road", "flare_image_right_road"),
                ("trainCrossing", "TrainCrossroads", "blinkTrainCrossroads", [-240, 0, 0],
                 "flare_image_red_blink", "flare_image_red_blink_right")]
    for oid, name, comp, pos, left, right in blinkers:
        objs += [{"id": oid, "name": name, "position": pos, "components": [{"type": comp}]},
                 {"id": oid + "Left", "name": left, "parent": oid, "position": [-1, 2, 0]},
                 {"id": oid + "Right", "name": right, "parent": oid, "position": [1, 2, 0]}]
    objs.append({"id": "trees", "name": "SwayingTrees", "components": [{"type": "TreeSwinger",
                 "fields": {"swingSpeedX": 0.8, "swingSpeedRandomnessX": 0.3,
                            "swingSpeedY": 0.6, "swingSpeedRandomnessY": 0.2,
                            "swingMaxAngleX": 3, "swingMaxAngleRandomnessX": 1,
                            "swingMaxAngleY": 2, "swingMaxAngleRandomnessY": 1,
                            "direction": 0, "directionRandomness": 180,
                            "enableYAxisSwinging": False}}]})
    for i in range(8):
        objs.append({"id": "tree%d" % i, "name": "Tree%d" % i, "parent": "trees",
                     "position": [-20 - 25 * i, 0, 60]})
    objs.append({"id": "lateScenery", "name": "LateScenery",
                 "components": [{"type": "DealyedActivation2", "fields": {"delay": 1.5}}]})
    for i in range(6):
        objs.append({"id": "lateScenery%d" % i, "name": "HayBale%d" % i, "parent": "lateScenery",
                     "position": [-40 - 12 * i, 0, 20]})
    hub_fields = {"musicObject": ref("music"), "musicBamaCountry": ref("musicCountry"),
                  "musicAsia": ref("musicAsia")}
    return objs, hub_fields


def trampolines():
    """The trampoline group (shown by the hub with "RCONF_TRAMPOLINES"): two
    trampolines on the Ursus's way beyond the Asian quarter; and the hub's fields."""
    objs = [{"id": "trampolines", "name": "Trampolines",
             "components": [{"type": "trampolineManager", "fields": {
                 "trampolines": [ref("trampoline1"), ref("trampoline2")]}}]}]
    for oid, name, x in (("trampoline1", "Trampoline", -230), ("trampoline2", "Trampoline2", -290)):
        objs.append({"id": oid, "name": name, "parent": "trampolines", "position": [x, 0.5, -36],
                     "components": [box_trigger([6, 1, 6]), {"type": "triggerBounce"}]})
    return objs, {"trampolines_obj": ref("trampolines"), "sound_trampoline": "farm_trampoline"}


# The rides. The train runs a loop behind the yard and north of the farm
# (about 1060 m, some 70 s at 15 m/s): its boarding platform lies 15 m behind
# the Ursus (reverse into it), the oil station and the port lie on the
# northern legs, the ship docks beyond the port. The plane stands behind the
# yard, its boarding volume 15 m behind the Bizon. Node heights are the
# objects' pivots.
TRAIN_NODES = [(100, 2, -40), (100, 2, 150), (-120, 2, 150), (-120, 2, 230), (120, 2, 230),
               (120, 2, -60), (100, 2, -60), (100, 2, -40)]
TRAIN_SPEED = 15
SHIP_NODES = [  # (position, stop time)
    ((0, 1, 265), 0), ((0, 1, 360), 0), ((150, 1, 360), 5), ((150, 1, 290), 0), ((0, 1, 265), 0)]
SHIP_SPEED = 9
PLANE_NODES = [  # (position, speed from there)
    ((62, 1.5, -5), 20), ((62, 1.5, 70), 30), ((62, 40, 180), 45), ((-250, 80, 180), 45),
    ((-250, 80, -150), 45), ((62, 30, -150), 30), ((62, 1.5, -15), 20), ((62, 1.5, -5), 20)]


def rides():
    """The train, the ship and the plane with their paths, triggers,
    cameras, buttons and dialogs."""
    def node_path(prefix, parent, nodes):
        objs = [{"id": parent, "name": prefix + "Path"}]
        props = []
        for i, (pos, speed, stop) in enumerate(nodes):
            nid = "%s%d" % (parent, i)
            fields = {"Speed": speed}
            if stop:
                fields.update({"StopPoint": True, "StopTime": stop})
            objs.append({"id": nid, "name": "%sNode%d" % (prefix, i), "parent": parent,
                         "position": list(pos),
                         "components": [{"type": "NodeScript", "fields": fields}]})
            props.append({"Node": ref(nid), "Speed": speed})
        return objs, props

    def call(target, component, *methods):
        return {"type": "Button", "fields": {"onClick": [
            {"target": ref(target, component), "method": m} for m in methods]}}

    def ride_button(oid, name, parent, target, component, label, *methods, active=True):
        o = {"id": oid, "name": name, "parent": parent,
             "components": [call(target, component, *methods)]}
        if not active:
            o["active"] = False
        return [o, text(oid + "Label", name + "Label", oid, label)]

    def camera(oid, name, parent, pos, rot):
        return {"id": oid, "name": name, "parent": parent, "position": pos, "rotation": rot,
                "active": False, "components": [{"type": "Camera"}]}

    def source(clip, loop=False, enabled=True):
        c = {"type": "AudioSource", "fields": {"clip": clip, "loop": loop,
                                               "playOnAwake": False}}
        if not enabled:
            c["enabled"] = False
        return c

    objs = []
    # ---- The train
    track, track_props = node_path("Train", "trainTrack",
                                   [(p, TRAIN_SPEED, 0) for p in TRAIN_NODES])
    objs += track
    objs += [
        {"id": "train", "name": "Train", "position": list(TRAIN_NODES[0]),
         "components": [
             {"type": "Rigidbody", "fields": {"mass": 20000, "isKinematic": True}},
             {"type": "BoxCollider", "fields": {"size": [3, 4, 12]}},
             {"type": "CarPath", "enabled": False, "fields": {
                 "NodesProperties": track_props, "RotationSpeed": 3, "Repeat": True,
                 "SingleSpeedForAllNodes": True, "SingleSpeed": TRAIN_SPEED,
                 "NodeParent": ref("trainTrack")}},
             source("farm_train_running", loop=True, enabled=False)]},
        camera("camTrain", "CamTrain", "train", [0, 6, -16], [15, 0, 0]),
        camera("camTrain2", "CamTrain2", "train", [12, 3, -20], [5, -60, 0]),
        {"id": "lightsTrain", "name": "LightsTrain", "parent": "train", "position": [0, 2, 6],
         "active": False},
        {"id": "trainHornSource", "name": "TrainHorn", "parent": "train",
         "components": [source("farm_train_horn")]},
        {"id": "trainHornLoop", "name": "HornTrain", "parent": "train", "position": [0, 4, 5],
         "components": [source("farm_train_horn"), {"type": "hornTrain"}]},
    ]
    for i, (wid, name, tag) in enumerate((("wagon1", "Wagon1", "train_trailer"),
                                          ("barrelWagon", "BarrelWagon", "train_barrel"),
                                          ("wagon3", "Wagon3", "train_trailer")), 1):
        objs.append({"id": wid, "name": name, "tag": tag, "parent": "train",
                     "position": [0, -0.5, -14 * i],
                     "components": [{"type": "BoxCollider", "fields": {"size": [3, 3, 12]}}]})
    objs += [
        {"id": "trainBarrels", "name": "TrainBarrels", "parent": "barrelWagon",
         "position": [0, 2, 0], "active": False},
        {"id": "trainBarrelsGround", "name": "TrainBarrelsGround", "position": [0, 0.5, 143]},
        {"id": "trainOilStation", "name": "TrainOilStation", "position": [0, 2, 150],
         "components": [box_trigger([6, 4, 8]), {"type": "trainBarrelTrigger"}]},
        {"id": "trainPort", "name": "TrainPort", "position": [0, 2, 230],
         "components": [box_trigger([6, 4, 8]), {"type": "trainEndStationTrigger", "fields": {
             "_shipAudioS": ref("ship", "AudioSource"), "_horn_ship": "farm_ship_horn",
             "_shipcarpath": ref("ship", "CarPath")}}]},
        # A level crossing's board across the track: the first wagon makes it
        # a trigger volume. A frozen body, so that the kinematic train touches it.
        {"id": "trainCrossingBoard", "name": "TrainCrossingBoard", "position": [100, 1, 100],
         "components": [{"type": "Rigidbody", "fields": {"useGravity": False,
                                                         "constraints": 126}},
                        {"type": "BoxCollider", "fields": {"size": [6, 2, 1]}},
                        {"type": "ignoreTrainCollision", "fields": {
                            "_boxcol": ref("trainCrossingBoard", "BoxCollider")}}]},
        {"id": "trainBoarding", "name": "TrainBoarding", "position": [15, 1.5, -36],
         "components": [box_trigger([10, 3, 6]), {"type": "trainCAM", "fields": {
             "CamMoto": ref("camera"), "CamTrain": ref("camTrain"),
             "CamTrain2": ref("camTrain2"), "UI_ButtonsSteering": ref("gameGUI"),
             "_carPathScript": ref("train", "CarPath"), "button_Train": ref("trainButtons"),
             "trainHorn": ref("trainHornSource", "AudioSource"),
             "trainSoundGlobal": ref("train", "AudioSource"), "horn": "farm_train_horn",
             "lightsTrain": ref("lightsTrain"), "train_barrels_ground": ref("trainBarrelsGround"),
             "train_barrels": ref("trainBarrels"), "cam1_button": ref("trainView2"),
             "cam2_button": ref("trainView1"), "dialog_firstdrive": ref("trainDialog")}}]},
        {"id": "trainButtons", "name": "TrainButtons", "parent": "canvas", "active": False},
    ]
    t = ("trainBoarding", "trainCAM")
    objs += ride_button("trainExit", "TRAIN_EXIT", "trainButtons", *t, "EXIT", "Train_Off")
    objs += ride_button("trainStart", "TRAIN_START", "trainButtons", *t, "START", "Train_Start")
    objs += ride_button("trainStop", "TRAIN_STOP", "trainButtons", *t, "STOP", "Train_Stop")
    objs += ride_button("trainHorn", "TRAIN_HORN", "trainButtons", *t, "HORN", "Train_Horn")
    objs += ride_button("trainView2", "TRAIN_VIEW2", "trainButtons", *t, "VIEW 2",
                        "Train_Cam2", "Button_Cam2")
    objs += ride_button("trainView1", "TRAIN_VIEW1", "trainButtons", *t, "VIEW 1",
                        "Train_Cam1", "Button_Cam1", active=False)
    objs += [{"id": "trainDialog", "name": "TrainFirstDialog", "parent": "canvas",
              "active": False},
             text("trainDialogText", "TrainFirstDialogText", "trainDialog",
                  "THE TRAIN CARRIES OIL FROM THE OIL STATION TO THE PORT: 20 BARRELS A TRIP")]
    objs += ride_button("trainDialogClose", "TRAIN_DIALOG_CLOSE", "trainDialog", *t, "OK",
                        "Exit_Dialog_FirstDrive")

    # ---- The ship
    route, route_props = node_path("Ship", "shipRoute",
                                   [(p, SHIP_SPEED, stop) for p, stop in SHIP_NODES])
    objs += route
    objs += [
        {"id": "ship", "name": "Ship", "position": list(SHIP_NODES[0][0]),
         "components": [
             {"type": "Rigidbody", "fields": {"mass": 50000, "isKinematic": True}},
             {"type": "BoxCollider", "fields": {"size": [10, 6, 30]}},
             {"type": "CarPath", "enabled": False, "fields": {
                 "NodesProperties": route_props, "RotationSpeed": 1,
                 "SingleSpeedForAllNodes": True, "SingleSpeed": SHIP_SPEED,
                 "NodeParent": ref("shipRoute")}},
             source("farm_ship_horn")]},
        camera("camShip", "CamShip", "ship", [0, 12, -30], [20, 0, 0]),
        {"id": "shipHornPoint", "name": "ShipHorn", "tag": "ship_horn", "parent": "ship",
         "position": [0, 4, 10],
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]},
        {"id": "seagulls", "name": "Seagulls", "parent": "ship", "position": [0, 8, 0],
         "components": [{"type": "AudioSource", "enabled": False, "fields": {
             "clip": "farm_seagulls", "loop": True, "playOnAwake": True}}]},
        {"id": "shipHorn1", "name": "ShipHornPoint1", "position": [0, 5, 330],
         "components": [box_trigger([20, 10, 4]), {"type": "triggerStopShip", "fields": {
             "_trainEndScript": ref("trainPort", "trainEndStationTrigger")}}]},
        {"id": "shipHorn2", "name": "ShipHornPoint2", "position": [150, 5, 300],
         "components": [box_trigger([20, 10, 4]), {"type": "triggerStopShip", "fields": {
             "_trainEndScript": ref("trainPort", "trainEndStationTrigger")}}]},
        {"id": "gangway", "name": "ShipGangway", "position": [15, 1.5, 242],
         "components": [box_trigger([6, 3, 6]), {"type": "trigger_entership", "fields": {
             "CamMoto": ref("camera"), "CamShip": ref("camShip"),
             "UI_ButtonsSteering": ref("gameGUI"), "button_ship": ref("shipButtons"),
             "_trainEndStationTrigger": ref("trainPort", "trainEndStationTrigger"),
             "dialog_firstenter": ref("shipDialog"),
             "_seagulls": ref("seagulls", "AudioSource")}}]},
        {"id": "shipButtons", "name": "ShipButtons", "parent": "canvas", "active": False},
    ]
    g = ("gangway", "trigger_entership")
    objs += ride_button("shipExit", "SHIP_EXIT", "shipButtons", *g, "EXIT", "ShipExit")
    objs += [{"id": "shipDialog", "name": "ShipFirstDialog", "parent": "canvas", "active": False},
             text("shipDialogText", "ShipFirstDialogText", "shipDialog",
                  "THE SHIP SAILS WHEN THE TRAIN BRINGS OIL TO THE PORT")]
    objs += ride_button("shipDialogClose", "SHIP_DIALOG_CLOSE", "shipDialog", *g, "OK",
                        "Exit_Dialog_FirstEnter")

    # ---- The plane
    flight, flight_props = node_path("Plane", "planeRoute",
                                     [(p, speed, 0) for p, speed in PLANE_NODES])
    objs += flight
    objs += [
        {"id": "plane", "name": "Plane", "position": list(PLANE_NODES[0][0]),
         "components": [
             {"type": "Rigidbody", "fields": {"mass": 1000, "isKinematic": True}},
             {"type": "BoxCollider", "fields": {"size": [10, 2, 8]}},
             {"type": "CarPath", "enabled": False, "fields": {
                 "NodesProperties": flight_props, "RotationSpeed": 2, "Repeat": True,
                 "NodeParent": ref("planeRoute")}},
             source("farm_plane_engine", loop=True),
             {"type": "plane_collision", "fields": {
                 "planeS": ref("plane", "AudioSource"), "plane_crash": "farm_plane_crash",
                 "particleFire": ref("planeFire")}}]},
        {"id": "propeller", "name": "Propeller", "parent": "plane", "position": [0, 0, 4.2],
         "components": [{"type": "Animator", "fields": {"defaultState": "propeller",
                                                        "states": [
             {"name": "propeller", "length": 0.2, "loop": True}]}}]},
        camera("camPlane", "CamPlane", "plane", [0, 5, -18], [12, 0, 0]),
        {"id": "planeAura", "name": "PlaneAura", "parent": "plane"},
        {"id": "planeFire", "name": "PlaneFire", "parent": "plane", "active": False},
        {"id": "lightsPlane", "name": "LightsPlane", "parent": "plane", "active": False},
        {"id": "planeBoarding", "name": "PlaneBoarding", "position": [15, 1.5, -27],
         "components": [box_trigger([10, 3, 6]), {"type": "planeCAM", "fields": {
             "CamMoto": ref("camera"), "CamPlane": ref("camPlane"),
             "UI_ButtonsSteering": ref("gameGUI"), "_carPathScript": ref("plane", "CarPath"),
             "button_Plane": ref("planeButtons"), "button_eject": ref("planeEject"),
             "auraParticle": ref("planeAura"),
             "planeSoundGlobal": ref("plane", "AudioSource"),
             "plane_engineoff": "farm_plane_engineoff", "rbPlane": ref("plane", "Rigidbody"),
             "_animator": ref("propeller", "Animator"), "_transformPlane": ref("plane"),
             "_NodeParents": ref("planeRoute"), "lightsPlane": ref("lightsPlane")}}]},
        {"id": "planeButtons", "name": "PlaneButtons", "parent": "canvas", "active": False},
    ]
    pl = ("planeBoarding", "planeCAM")
    objs += ride_button("planeExit", "PLANE_EXIT", "planeButtons", *pl, "EXIT", "Plane_Off")
    objs += ride_button("planeStart", "PLANE_START", "planeButtons", *pl, "START", "Plane_Start")
    objs += ride_button("planeStop", "PLANE_STOP", "planeButtons", *pl, "STOP", "Plane_Stop")
    objs += ride_button("planeEject", "PLANE_EJECT", "planeButtons", *pl, "EJECT", "Plane_Eject")
    return objs


def stunts():
    """A fire ring on the Ursus's way between the Asian quarter and the
    trampolines, a ramp beside that road (a wedge with its trigger at the
    top), loose barrels, and the fall-out zone under the whole map; and the
    hub's fields."""
    objs = [
        {"id": "fireRing1", "name": "Fire_Ring", "position": [-165, 2.5, -36],
         "components": [box_trigger([2, 5, 8]), {"type": "triggerFireRing"}]},
        {"id": "ramp1", "name": "Ramp", "position": [-195, 0.55, -12], "rotation": [0, 0, -8],
         "components": [{"type": "BoxCollider", "fields": {"size": [8, 0.4, 6]}}]},
        {"id": "ramp1Top", "name": "collider_firebase", "position": [-199.5, 1.8, -12],
         "components": [box_trigger([1, 3, 6]), {"type": "trigger_ramp"}]},
        {"id": "fallOutZone", "name": "FallOutZone", "position": [0, -40, 0],
         "components": [box_trigger([8000, 10, 8000]), {"type": "respawner"}]},
    ]
    for i, x in enumerate((-150, -152, -154)):  # loose barrels by the road, 8 m to its left
        objs.append({"id": "looseBarrel%d" % i, "name": "LooseBarrel%d" % i,
                     "position": [x, 0.5, -44],
                     "components": [{"type": "Rigidbody", "fields": {"mass": 1.0}},
                                    {"type": "BoxCollider", "fields": {"size": [0.6, 1.0, 0.6]}},
                                    {"type": "barrelExplo"}]})
    return objs, {"sound_firering": "farm_firering"}


# Themed barrels in a row 12 m to the right of the Ursus's road, off its way.
THEMED_BARRELS = [  # (id, name, switch, x)
    ("barrelNight", "NightBarrel", "case_ambientLightNight", -60),
    ("barrelFog", "FogBarrel", "case_fog", -70),
    ("barrelPolice", "PoliceBarrel", "case_policeChase", -80),
    ("barrelTower", "SkyscraperBarrel", "case_skryscraperCollapse", -90),
]


def world_events():
    """The themed barrels with their message, the police chase they bust and
    the skyscraper that collapses."""
    objs = [text("barrelText", "BarrelText", "canvas", "", active=False)]
    for oid, name, switch, x in THEMED_BARRELS:
        objs += [
            {"id": oid, "name": name, "position": [x, 0.6, -24],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.8, 1.2, 0.8]}},
                            {"type": "AudioSource", "fields": {
                                "clip": "farm_barrel_explosion", "playOnAwake": False}},
                            {"type": "barrelObj", "fields": {
                                "textBarrels": ref("barrelText"),
                                "explosion": ref(oid, "AudioSource"),
                                "exploParticle": ref(oid + "Explosion"),
                                "sunlight": ref("sun", "Light"),
                                "cameraMain": ref("camera", "Camera"),
                                switch: True}}]},
            {"id": oid + "Explosion", "name": name + "Explosion", "parent": oid,
             "active": False, "components": [{"type": "ParticleSystem"}]},
        ]
    objs += [
        {"id": "policeChase", "name": "PoliceChase", "position": [-80, 0, 10],
         "components": [{"type": "AudioSource", "fields": {
             "clip": "farm_barrel_explosion", "playOnAwake": False}},
                        {"type": "policeChase", "fields": {
                            "rend": ref("policeCar", "MeshRenderer"),
                            "carBodyMatDestroyed": "police_car_burnt",
                            "fireExplosions": ref("policeFire"),
                            "audioSource": ref("policeChase", "AudioSource"),
                            "policeCar": ref("policeCar"), "busCar": ref("busCar"),
                            "peopleChase": ref("peopleChase"),
                            "radarringOff": ref("policeRadar"),
                            "people1": ref("people1"), "people2": ref("people2"),
                            "people3": ref("people3")}}]},
        {"id": "policeCar", "name": "PoliceCar", "parent": "policeChase", "position": [0, 0, 0],
         "components": [{"type": "MeshRenderer", "fields": {"materials": ["police_car"]}}]},
        {"id": "policeRadar", "name": "PoliceRadar", "parent": "policeCar"},
        {"id": "policeFire", "name": "PoliceFire", "parent": "policeCar", "active": False,
         "components": [{"type": "ParticleSystem"}]},
        {"id": "busCar", "name": "BusCar", "parent": "policeChase", "position": [0, 0, 12]},
        {"id": "peopleChase", "name": "PeopleChase", "parent": "policeChase", "active": False},
    ]
    for i in (1, 2, 3):
        objs.append({"id": "people%d" % i, "name": "People%d" % i, "parent": "policeChase",
                     "position": [4 * i, 0, -6]})
    objs += [
        {"id": "skyscraperCollapse", "name": "SkyscraperCollapse",
         "components": [{"type": "AudioSource", "fields": {
             "clip": "farm_skyscraper_collapse", "playOnAwake": False}},
                        {"type": "collapseSkyscrapers", "fields": {
                            "skyscraper1": ref("skyscraper"), "particle1": ref("skyscraperDust"),
                            "asorc": ref("skyscraperCollapse", "AudioSource")}}]},
        {"id": "skyscraper", "name": "Skyscraper", "position": [-100, -4, 60]},
        {"id": "skyscraperDust", "name": "SkyscraperDust", "position": [-100, 0, 60],
         "active": False, "components": [{"type": "ParticleSystem"}]},
    ]
    return objs


def map_view():
    """The map view: its orthographic camera with the touch control, the
    pinch hint and the swipe detector, its buttons; and the driving camera's
    fields for it."""
    objs = [
        {"id": "mapCamera", "name": "MapCamera", "position": [-52, 272, -58],
         "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "enabled": False,
                         "fields": {"orthographic": True, "orthographicSize": 150,
                                    "farClipPlane": 600}},
                        {"type": "TouchCamera", "enabled": False, "fields": {
                            "target": ref("camera"), "mapPanel": ref("mapPanel")}}]},
        {"id": "mapPanel", "name": "MapPanel", "parent": "canvas", "active": False},
        {"id": "pinchHint", "name": "PinchHint", "parent": "mapPanel", "active": False},
        text("pinchHintText", "PinchHintText", "pinchHint", "PINCH TO ZOOM"),
        {"id": "pinch", "name": "pinchMap", "components": [{"type": "pinchMap", "fields": {
            "pinchObject": ref("pinchHint")}}]},
        {"id": "swipe", "name": "SwipeManager", "components": [{"type": "SwipeManager"}]},
    ]
    objs += button("mapButton", "MAP", "gameGUI", "camera", "MapCam", "MAP",
                   component="VehicleCamera")
    objs += button("mapClose", "MAP_CLOSE", "mapPanel", "camera", "MapCam_Off", "CLOSE MAP",
                   component="VehicleCamera")
    camera_fields = {"Cam_Map": ref("mapCamera", "Camera"),
                     "_touchcamera": ref("mapCamera", "TouchCamera")}
    return objs, camera_fields


# The three cows of each crop buying station: they stand at the far corner of
# the market yard, on the side the harvesters pour to, and walk to the loads
# poured onto it (about 12 m away, some 9 s).
COW_SPEED = 1.4  # m/s, a cow's brisk walk
STATIONS = [  # (id, market z, yard size)
    ("wheatStation", -27.0, [20, 5, 20]),
    ("cornStation", -9.0, [20, 5, 12]),
    ("classStation", 36.0, [20, 5, 20]),
]
COW_SPOTS = [(-308.0, -6.0), (-310.0, -8.0), (-306.0, -9.0)]  # (x, z offset from the market)


def cow_animator():
    return {"type": "Animator", "fields": {"defaultState": "idle", "states": [
        {"name": "idle", "length": 2.0, "loop": True},
        {"name": "walk", "length": 1.2, "loop": True},
        {"name": "Eat", "length": 3.0, "loop": True}]}}


def station_animals_and_gift(objs, hub_fields):
    """The cows at the buying stations, the free gift (its HUD box, collect
    panel and quit questions; the pause menu's MENU asks the quit question);
    the hub's fields for them are added to `hub_fields`."""
    for sid, z, size in STATIONS:
        cows = [sid + "Cow%d" % n for n in (1, 2, 3)]
        objs.append({"id": sid, "name": "CowsTrigger", "position": [MARKET_X, 2.5, z],
                     "components": [box_trigger(size), {"type": "skupAnimalsController", "fields": {
                         "Cow1": ref(cows[0]), "Cow2": ref(cows[1]), "Cow3": ref(cows[2]),
                         "_animCow1": ref(cows[0], "Animator"),
                         "_animCow2": ref(cows[1], "Animator"),
                         "_animCow3": ref(cows[2], "Animator"),
                         "speed": COW_SPEED}}]})
        for cid, (x, dz) in zip(cows, COW_SPOTS):
            objs.append({"id": cid, "name": "Cow", "position": [x, 0, z + dz],
                         "components": [cow_animator()]})

    gift = "freeGift"
    objs += [
        {"id": gift, "name": "FreeGift", "components": [{"type": "FreeGift", "fields": {
            "FreeGiftObjects": ref("giftBox"),
            "Gift_Timer_in_Game": ref("giftTimer"),
            "Gift_Timer_in_Panel": ref("giftExitText"),
            "FreeGift_Panel": ref("giftPanel"),
            "Gift_Panel_Title": ref("giftTitle"),
            "Gift_Panel_Content": ref("giftContent"),
            "gift_img": ref("giftVehicle"),
            "gift_img_shiny_effect": ref("giftShine"),
            "gift_img_cornharv": "gift_cornharv", "gift_img_backhoe": "gift_backhoe",
            "gift_img_jd": "gift_jd", "gift_img_modern": "gift_modern",
            "gift_img_cabrio": "gift_cabrio", "gift_img_classy": "gift_classy",
            "GiftPanel_Before_Exit": ref("giftExitPanel"),
            "GiftPanel_Return_Button_TXT": ref("giftReturnLabel"),
            "old_exit_panel_question": ref("exitPanel"),
            "bonusPoints": 100,
            "RV_elements": ref("giftVideoMarks")}}]},
        {"id": "giftBox", "name": "GIFT", "parent": "gameGUI", "active": False,
         "components": [
             {"type": "Image", "fields": {"sprite": "gift_box"}},
             {"type": "Animator", "fields": {
                 "defaultState": "gift_idle",
                 "states": [{"name": "gift_idle", "length": 1.0, "loop": True},
                            {"name": "gift_shake", "length": 1.0, "loop": False}],
                 "parameters": [{"name": "animate_gift", "type": "Trigger"}],
                 "transitions": [
                     {"from": "gift_idle", "to": "gift_shake",
                      "conditions": [{"parameter": "animate_gift", "mode": "If"}]},
                     {"from": "gift_shake", "to": "gift_idle", "hasExitTime": True,
                      "exitTime": 1.0}]}},
             {"type": "Button", "fields": {"onClick": [
                 {"target": ref(gift, "FreeGift"), "method": "Gift_ButtonOpen"}]}}]},
        text("giftTimer", "GiftTimer", "giftBox", ""),
        {"id": "giftPanel", "name": "FreeGiftPanel", "parent": "canvas", "active": False},
        text("giftTitle", "GiftTitle", "giftPanel", "FREE GIFT!"),
        text("giftContent", "GiftContent", "giftPanel", ""),
        {"id": "giftShine", "name": "GiftShine", "parent": "giftPanel", "active": False},
        {"id": "giftVehicle", "name": "GiftVehicle", "parent": "giftPanel", "active": False,
         "components": [{"type": "Image", "fields": {"sprite": "gift_cornharv"}}]},
        {"id": "giftVideoMarks", "name": "GiftVideoMarks", "parent": "giftPanel",
         "active": False},
        text("giftVideoText", "GiftVideoText", "giftVideoMarks", "WATCH A VIDEO"),
        {"id": "giftExitPanel", "name": "GiftExitPanel", "parent": "canvas", "active": False},
        text("giftExitText", "GiftExitText", "giftExitPanel", ""),
        {"id": "exitPanel", "name": "ExitPanel", "parent": "canvas", "active": False},
        text("exitText", "ExitText", "exitPanel", "DO YOU WANT TO QUIT?"),
    ]
    objs += button("giftCollect", "GIFT_COLLECT", "giftPanel", gift, "Gift_ButtonGet",
                   "COLLECT", component="FreeGift")
    objs += button("giftQuit", "GIFT_QUIT", "giftExitPanel", "mapManager", "garageMap", "QUIT")
    objs += button("giftReturn", "GIFT_RETURN", "giftExitPanel", gift, "Gift_Exit_or_OpenCollect",
                   "RETURN", component="FreeGift")
    objs += button("quitYes", "QUIT_YES", "exitPanel", "mapManager", "garageMap", "QUIT")
    objs += button("quitNo", "QUIT_NO", "exitPanel", gift, "Gift_ReturnFromOldExitPanel",
                   "RETURN", component="FreeGift")
    menu = next(o for o in objs if o.get("id") == "menu")
    menu["components"][-1]["fields"]["onClick"] = [
        {"target": ref(gift, "FreeGift"), "method": "Gift_CheckExitPanel"}]
    hub_fields.update({"gift_collect_panel": ref("giftPanel"),
                       "sound_gift_notready": "farm_gift_notready",
                       "sound_gift_collected": "farm_gift_collected",
                       "sound_gift_ready": "farm_gift_ready"})
# The farm HUD's function buttons and hints, the guide arrows and the vehicle
# carousel. Vehicle index order: the display names and the preview cameras.
CAR_NAMES = ["URSUS", "BIZON", "PICKUP", "CORNHARV", "BACKHOE", "JD", "MODERN", "CABRIO",
             "CLASS"]
CAR_IDS = ["ursus", "bizon", "pickup", "cornharv", "backhoe", "jd", "modern", "cabrio", "class"]
HINTS = [  # (id, name, field, text)
    ("harvestHint", "HarvestHint", "harvest_tut_UI", "TAKE A HARVESTER TO HARVEST THE FIELDS"),
    ("wheatWarning", "WheatWarning", "wheatWarning_UI", "THE CORN HARVESTER CANNOT CUT WHEAT"),
    ("cornWarning", "CornWarning", "cornWarning_UI", "THIS HARVESTER CANNOT CUT CORN"),
    ("riceWarning", "RiceWarning", "riceWarning_UI", "THIS HARVESTER CANNOT CUT RICE"),
    ("waterFieldHint", "WaterFieldHint", "waterField_UI", "HITCH THE WATER TANK TO WATER"),
    ("sellCropsHint", "SellCropsHint", "sellCrops_UI", "SELL YOUR CROPS AT THE MARKET"),
    ("sellHayHint", "SellHayHint", "sellHay_UI", "SELL YOUR HAY AT THE MARKET"),
    ("seedRiceHint", "SeedRiceHint", "seedRice_UI", "THE WORKERS PLANT THE RICE"),
    ("readyRiceHint", "ReadyRiceHint", "readyRice_UI", "THE RICE IS READY TO HARVEST"),
    ("animalLoverHint", "AnimalLoverHint", "animalLover_UI", "FEED THE COWS"),
    ("animalLoverBadge", "AnimalLoverBadge", "AnimalLover_Badge_UI", "ANIMAL LOVER!"),
]


def farm_hud(objs):
    """The function buttons (the header and pipe buttons, already in `objs`,
    get their two looks and the pipe its tank-fill picture; the horn, detach,
    backhoe arm and release join them), the tank-full notice, the hint
    panels, the guide arrows ahead of the yard and the vehicle carousel;
    and the hub's and the driving camera's fields for them."""
    def add_call(oid, target, component, method):
        o = next(o for o in objs if o.get("id") == oid)
        next(c for c in o["components"] if c["type"] == "Button")["fields"]["onClick"].append(
            {"target": ref(target, component), "method": method})

    # The two looks of the header and pipe buttons: pressing one shows the other.
    for pressed, other in (("headerDown", "headerUp"), ("headerUp", "headerDown"),
                           ("pipeOpen", "pipeClose"), ("pipeClose", "pipeOpen")):
        o = next(o for o in objs if o.get("id") == pressed)
        o["components"].append({"type": "buttonLooks", "fields": {
            "pressedLook": ref(pressed), "nextLook": ref(other)}})
        add_call(pressed, pressed, "buttonLooks", "Switch")
        if pressed in ("pipeOpen", "pipeClose"):
            o["components"].insert(0, {"type": "Image", "fields": {"sprite": "pipe_0_0"}})
        if pressed in ("headerUp", "pipeClose"):
            o["active"] = False
    # The walking farmer's HUD hides these with the other driving buttons.
    onfoot_ui = next(c for o in objs if o.get("id") == "onfootHolder"
                     for c in o["components"] if c["type"] == "OnFootUi")
    onfoot_ui["fields"]["drivingElements"] += [
        ref(d) for d in ("hornButton", "detachButton", "backhoeSlider", "backhoeRelease")]
    # The sell hints end with the map button's highlight.
    next(o for o in objs if o.get("id") == "mapButton")["components"].insert(0, {
        "type": "Animator", "fields": {"defaultState": "map_idle", "states": [
            {"name": "map_idle", "length": 1.0, "loop": True},
            {"name": "map_on", "length": 1.0, "loop": False}]}})

    out = []
    out += button("hornButton", "HORN", "gameGUI", "camera", "Horn_Car", "HORN",
                  component="VehicleCamera")
    out += button("detachButton", "DETACH", "gameGUI", "camera", "CheckAndDetachMachine",
                  "DETACH", component="VehicleCamera", active=False)
    out += [{"id": "backhoeSlider", "name": "BackhoeArm", "parent": "gameGUI", "active": False,
             "components": [{"type": "Slider", "fields": {
                 "minValue": 0, "maxValue": 1, "value": 0, "onValueChanged": [
                     {"target": ref("backhoeArm", "diggerController"), "method": "DiggerValue"}]}}]}]
    out += button("backhoeRelease", "BACKHOE_RELEASE", "gameGUI", "camera", "Release_Digger",
                  "RELEASE", component="VehicleCamera", active=False)
    out += [{"id": "tankFull", "name": "TankFull", "parent": "gameGUI", "active": False},
            text("tankFullText", "TankFullText", "tankFull", "TANK FULL! UNLOAD AT THE MARKET")]
    for oid, name, _, value in HINTS:
        out += [{"id": oid, "name": name, "parent": "gameGUI", "active": False},
                text(oid + "Text", name + "Text", oid, value)]
    hud_fields = {
        "backhoeSlider": ref("backhoeSlider"),
        "backhoeRelease_button": ref("backhoeRelease"),
        "header_button": ref("headerDown"), "header_button_closed": ref("headerUp"),
        "pipe_button": ref("pipeOpen"), "pipe_button_closed": ref("pipeClose"),
        "horn_button": ref("hornButton"), "detach_button": ref("detachButton"),
        "tankFull_UI": ref("tankFull"),
        "koszenie_bizon": ref("bizonCutter", "koszenieScript"),
        "koszenie_corn": ref("cornharvCutter", "koszenieScript"),
        "koszenie_class": ref("classCutter", "koszenieScript"),
        "_animator_map": ref("mapButton", "Animator"),
        "pipe_0_0": "pipe_0_0", "pipe_0_25": "pipe_0_25", "pipe_0_5": "pipe_0_5",
        "pipe_0_75": "pipe_0_75", "pipe_1_0": "pipe_1_0"}
    hud_fields.update({field: ref(oid) for oid, _, field, _ in HINTS})
    out.append({"id": "featuresGUI", "name": "featuresGUIController",
                "components": [{"type": "featuresGUIController", "fields": hud_fields}]})

    # The guide arrows across the yard's exit, shown by the hub to a new
    # player; their trigger spans the nine lanes.
    out += [{"id": "guideArrows", "name": "GuideArrows", "position": [-14, 0, 0],
             "active": False},
            {"id": "guideArrowsTrigger", "name": "GuideArrowsTrigger", "parent": "guideArrows",
             "position": [0, 1.5, 0],
             "components": [box_trigger([4, 3, 84]), {"type": "arrowsController"}]}]

    # The carousel: the panel's contents, its component on an object of its
    # own (it runs the vehicle change after the panel has closed), the
    # preview cameras beside the parked vehicles, and the button that opens it.
    cars = "carSelector"

    def cars_button(oid, name, parent, calls, label, active=True):
        """A button calling each (object id, component, method) in turn."""
        o, lab = button(oid, name, parent, calls[0][0], calls[0][2], label,
                        component=calls[0][1], active=active)
        o["components"][-1]["fields"]["onClick"] += [
            {"target": ref(t, c), "method": m} for t, c, m in calls[1:]]
        return [o, lab]

    out += cars_button("carsButton", "CARS", "gameGUI",
                       [("mapManager", "mapManager", "Open_CarSelect_Panel"),
                        (cars, "carSelector", "SelectButton")], "VEHICLES")
    out += [text("carName", "CarName", "selectCarPanel", "")]
    out += cars_button("carLeft", "CAR_LEFT", "selectCarPanel",
                       [(cars, "carSelector", "Arrow_Left")], "<")
    out += cars_button("carRight", "CAR_RIGHT", "selectCarPanel",
                       [(cars, "carSelector", "Arrow_Right")], ">")
    out += cars_button("carSelect", "SELECT_CAR", "selectCarPanel",
                       [(cars, "carSelector", "Select_Button_Activate")], "SELECT")
    out += [text("carLockedMarker", "CarLocked", "selectCarPanel", "LOCKED", active=False)]
    out += cars_button("carsClose", "CLOSE_CARS", "selectCarPanel",
                       [(cars, "carSelector", "Default_Camera_On"),
                        ("mapManager", "mapManager", "Exit_CarSelect_Panel"),
                        ("camera", "VehicleCamera", "Cam_Car_Off"),
                        ("featuresGUI", "featuresGUIController", "FunctionSelector")], "CLOSE")
    for oid, name, crop in (("icoWheat", "IcoWheat", "WHEAT"), ("icoCorn", "IcoCorn", "CORN"),
                            ("icoRice", "IcoRice", "RICE")):
        out.append(text(oid, name, "selectCarPanel", crop, active=False))
    out.append({"id": "defaultCam", "name": "DefaultCam", "parent": "camera"})
    for i, vid in enumerate(CAR_IDS):
        z = next(o for o in objs if o.get("id") == vid)["position"][2]
        out.append({"id": "carCam%d" % (i + 1), "name": "CarCam_%s" % CAR_NAMES[i],
                    "position": [-9, 3, z], "rotation": [10, 90, 0], "active": False,
                    "components": [{"type": "Camera"}]})
    out.append({"id": cars, "name": "CarSelector", "components": [{"type": "carSelector",
        "fields": {
            "leftButton": ref("carLeft"), "rightButton": ref("carRight"),
            "selectButton": ref("carSelect"), "lockedButton": ref("carLockedMarker"),
            "car_name": ref("carName", "Text"), "car_name_string": CAR_NAMES,
            "defaultCam": ref("defaultCam"),
            "cam_car": [ref("carCam%d" % (i + 1)) for i in range(len(CAR_IDS))],
            "icoWheat": ref("icoWheat"), "icoCorn": ref("icoCorn"), "icoRice": ref("icoRice")}}]})
    hub_fields = {"arrowsObj": ref("guideArrows")}
    camera_fields = {"horn_car": "farm_horn"}
    return out, hub_fields, camera_fields
# The job dialogs: (id, name, hub field, message, close method).
DIALOGS = [
    ("dialogEgg", "DialogEgg", "DialogEgg",
     "COLLECT TEN EGGS AND TRADE THEM FOR PETS!", "ExitEgg_Dialog"),
    ("dialogOil", "DialogOil", "DialogOil",
     "BRING A TRAILER TO THE OIL FIELD TO LOAD THE BARRELS!", None),
    ("dialogOilTrailer", "DialogOil_Trailer", "DialogOil_Trailer",
     "YOU NEED A TRAILER TO LOAD THE BARRELS!", None),
    ("dialogOilMarket", "DialogOil_Market", "DialogOil_Market",
     "SELL THE BARRELS AT THE OIL MARKET!", None),
    ("dialogOilTrain", "DialogOil_Train", "DialogOil_Train",
     "LOAD THE OIL ON THE TRAIN AND TAKE IT TO THE PORT!", None),
    ("dialogOilTrainCollected", "DialogOil_TrainCollected", "DialogOil_TrainCollected",
     "THE BARRELS ARE ON THE TRAIN!", None),
    ("dialogOilTrainEnd", "DialogOil_TrainEndStation", "DialogOil_TrainEndStation",
     "THE OIL REACHED THE PORT!", None),
]


def ads_and_dialogs():
    """The hub's ad toolkit (the cross-promotion buttons in the pause panel,
    the remove-banner, pets-trial and extra-eggs offer panels), the air-time
    display and score box, the job dialogs with their close buttons and the
    two hint fingers; and the hub's fields for them."""
    objs = [{"id": "promoDefault", "name": "CrossPromoDefault", "parent": "pausePanel"}]
    for oid, name, method in (("promoQwl", "QWLButton", "QWL_GP"),
                              ("promoGjt", "GJTButton", "GJT_GP"),
                              ("promoDrcu", "DRCUButton", "DRCU_GP"),
                              ("promoWfy", "WFYButton", "WFY_GP")):
        objs += button(oid, name, "promoDefault", "mapManager", method, method[:-3])
    objs += [{"id": "promoDrcu2", "name": "CrossPromoDrcu2", "parent": "pausePanel",
              "active": False},
             {"id": "promoDownloader", "name": "CrossPromoDownloader", "parent": "pausePanel",
              "active": False}]
    objs += button("promoDrcu2Button", "DRCU2Button", "promoDrcu2", "mapManager", "DRCU2_GP",
                   "DRCU2")

    objs += [{"id": "rembads", "name": "RemoveBannerAdsPanel", "parent": "canvas",
              "active": False},
             text("rembadsText", "RemoveBannerAdsText", "rembads",
                  "WATCH A VIDEO TO REMOVE THE BANNER")]
    objs += button("rembadsWatch", "RemoveBannerWatchButton", "rembads", "mapManager",
                   "ShowRewardedAd_RemoveBannerAds_Button", "WATCH")
    objs += button("rembadsClose", "RemoveBannerCloseButton", "rembads", "mapManager",
                   "Exit_RemoveBannerAds_Panel_Dismissed", "NO THANKS")

    objs += [{"id": "petsOffer", "name": "PetsOfferPanel", "parent": "canvas", "active": False},
             text("petsOfferText", "PetsOfferText", "petsOffer",
                  "WATCH A VIDEO TO TRY ALL PETS ON THIS VISIT!")]
    objs += button("petsOfferWatch", "PetsOfferWatchButton", "petsOffer", "mapManager",
                   "Watch_Video_PetOffer_Button", "WATCH", active=False)
    objs += button("petsOfferClose", "PetsOfferCloseButton", "petsOffer", "mapManager",
                   "Exit_Pet_Offer_Panel_Dismissed", "NO THANKS")

    objs += [{"id": "eggsOffer", "name": "EggsOfferPanel", "parent": "canvas", "active": False},
             text("eggsOfferText", "EggsOfferText", "eggsOffer", ""),
             {"id": "eggs5Img", "name": "Eggs5Image", "parent": "eggsOffer", "active": False,
              "components": [{"type": "Image", "fields": {"sprite": "eggs_5"}}]},
             {"id": "eggs10Img", "name": "Eggs10Image", "parent": "eggsOffer", "active": False,
              "components": [{"type": "Image", "fields": {"sprite": "eggs_10"}}]}]
    objs += button("eggsOfferWatch", "EggsOfferWatchButton", "eggsOffer", "mapManager",
                   "Watch_Video_EggOffer_Button", "WATCH", active=False)
    objs += button("eggsOfferClose", "EggsOfferCloseButton", "eggsOffer", "mapManager",
                   "Exit_Egg_Offer_Panel_Dismissed", "NO THANKS")

    objs += [{"id": "timerAir", "name": "TimerAir", "parent": "gameGUI", "active": False},
             text("timerAirText", "AirTime", "timerAir", "0.00"),
             {"id": "timerScore", "name": "TimerScore", "parent": "gameGUI", "active": False},
             text("timerScoreText", "AirTimeScoreText", "timerScore", ""),
             text("newRecord", "NewRecord", "timerScore", "NEW RECORD!", active=False)]

    fields = {}
    for oid, name, field, message, close in DIALOGS:
        objs += [{"id": oid, "name": name, "parent": "canvas", "active": False},
                 text(oid + "Text", name + "Text", oid, message)]
        close_id = oid + "Close"
        if close:
            objs += button(close_id, name + "_Close", oid, "mapManager", close, "OK")
        else:
            objs += [{"id": close_id, "name": name + "_Close", "parent": oid, "components": [
                {"type": "farmDialogClose", "fields": {"dialog": ref(oid)}},
                {"type": "Button", "fields": {"onClick": [
                    {"target": ref(close_id, "farmDialogClose"), "method": "Exit_Dialog"}]}}]},
                text(close_id + "Label", name + "_CloseLabel", close_id, "OK")]
        fields[field] = ref(oid)
    objs.append(text("oilTrainTotal", "OilTrainTotal", "dialogOilTrainEnd", "0 BARRELS"))

    objs += [text("fingerHeader", "PointFingerHeader", "gameGUI", "TAP HEADER", active=False),
             text("fingerPipe", "PointFingerPipe", "gameGUI", "TAP PIPE", active=False)]

    fields.update({
        "crosspromo_default": ref("promoDefault"), "crosspromo_drcu2": ref("promoDrcu2"),
        "crosspromo_downloader": ref("promoDownloader"),
        "rembads_panel": ref("rembads"),
        "pets_offer_Panel": ref("petsOffer"), "pets_offer_RV_button": ref("petsOfferWatch"),
        "eggs_offer_Panel": ref("eggsOffer"), "eggs_offer_RV_button": ref("eggsOfferWatch"),
        "eggs_5_img": ref("eggs5Img"), "eggs_10_img": ref("eggs10Img"),
        "eggs_amount_txt": ref("eggsOfferText"),
        "timerText": ref("timerAirText"), "timerAir": ref("timerAir"),
        "timerScore": ref("timerScore"), "timerScoreText": ref("timerScoreText"),
        "newRecordTxt": ref("newRecord"),
        "oilscoreGlobalTrainDialog_txt": ref("oilTrainTotal"),
        "pointFinger_header": ref("fingerHeader"), "pointFinger_pipe": ref("fingerPipe"),
        "sound_shiny": "farm_shiny", "sound_air": "farm_air", "sound_seconds": "farm_air_seconds",
        "sound_airstop": "farm_air_stop", "sound_record": "farm_record"})
    return objs, fields
# The four machines, parked behind the tractors (which face -x, so behind is
# +x), each with its hitch point (tagged "hak", named like the machine) 1.3 m
# behind the tractor's hitch: backing up about a metre hitches it. Trailer
# and tank face the way the tractor does, baler and plough the other way, so
# the push after a detach (+z for baler and plough, -z for tank and trailer)
# takes each away from its tractor. Each tractor carries its hitch trigger.
TRACTOR_HITCHES = [  # (vehicle id, lane z, hitch z in the tractor's frame)
    ("ursus", -36, -1.9), ("backhoe", 0, -2.6), ("jd", 9, -2.2), ("modern", 18, -2.3)]
MACHINES = [  # (id, name, component, object field, tractor id, mass, body size, drawbar, faces tractor)
    ("trailer", "Trailer_3", "attachVehicle_przyczepa", "przyczepaObj", "ursus", 1800,
     [2.2, 1.2, 4.0], 3.0, True),
    ("tank", "CYSTERNA", "attachVehicle_cysterna", "cysternaObj", "backhoe", 2500,
     [2.0, 1.8, 4.0], 3.0, True),
    ("baler", "PRASA", "attachVehicle", "prasaObj", "jd", 1500, [2.4, 1.6, 2.6], 2.4, False),
    ("plough", "PLUG", "attachVehicle_plug", "plugObj", "modern", 900, [2.6, 0.8, 2.0], 1.9,
     False),
]
HITCH_GAP = 1.3


def machines():
    """The tractors' hitch triggers and the four machines with their parts."""
    objs = []
    hitch_x = {}
    for vid, lane, hz in TRACTOR_HITCHES:
        objs.append({"id": vid + "Hak", "name": "Hak", "parent": vid,
                     "position": [0, -0.1, hz],
                     "components": [box_trigger([1.2, 1.2, 0.8]), {"type": "hakScript"}]})
        hitch_x[vid] = (-hz + 0.4 + HITCH_GAP, lane)
    for mid, name, comp, field, tractor, mass, size, drawbar, faces in MACHINES:
        hx, lane = hitch_x[tractor]
        # Facing the tractor's way (rotation 270) the machine's +z points at
        # the tractor; turned round (90), its -z does.
        root_x = hx + drawbar
        hak_z = drawbar if faces else -drawbar
        fields = {field: ref(mid)}
        objs.append({"id": mid, "name": name, "position": [root_x, 0.05, lane],
                     "rotation": [0, 270 if faces else 90, 0],
                     "components": [
                         {"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True,
                                                          "friction": 0, "drag": 0.3,
                                                          "angularDrag": 2.0}},
                         {"type": "HitchJoint", "fields": {
                             "anchor": [0, 0.6, hak_z],
                             "angularXMotion": "Limited", "angularXLimit": 25,
                             "angularYMotion": "Limited", "angularYLimit": 80,
                             "angularZMotion": "Limited", "angularZLimit": 15}},
                         {"type": comp, "fields": fields}]})
        objs.append({"id": mid + "Body", "name": name + "_Body", "parent": mid,
                     "components": [{"type": "BoxCollider", "fields": {
                         "center": [0, size[1] / 2 + 0.1, 0], "size": size}}]})
        objs.append({"id": mid + "Hak", "name": name, "tag": "hak", "parent": mid,
                     "position": [0, 0.6, hak_z],
                     "components": [box_trigger([0.3, 0.3, 0.3])]})
        parts, extra = machine_parts(mid, size)
        objs += parts
        objs[-len(parts) - 3]["components"][2]["fields"].update(extra)
    return objs


def machine_parts(mid, size):
    """Each machine's working parts; and its hitch component's fields."""
    back = -size[2] / 2
    if mid == "trailer":
        return [
            {"id": "trailerCover", "name": "CoverPrzyczepy", "parent": mid, "active": False},
            {"id": "trailerRearLights", "name": "RearLights", "parent": mid,
             "position": [0, 0.8, -size[2] / 2], "active": False},
            # From the drawbar to the back: at the oil field it comes in after
            # the whole tractor, and the checker's 6 m margin round the barrels
            # lets the trailer in before the tractor reaches them.
            {"id": "trailerOilTrigger", "name": "PrzyczepaTrigger", "tag": "przyczepatrigger",
             "parent": mid, "position": [0, 1.0, 0.6],
             "components": [box_trigger([2.0, 1.0, 4.8])]},
        ], {"coverPrzyczepy": ref("trailerCover"), "rearLights": ref("trailerRearLights")}
    if mid == "tank":
        return [
            {"id": "tankWater", "name": "WaterParticle", "parent": mid,
             "position": [0, 0.6, back], "active": False},
        ], {"waterParticle": ref("tankWater")}
    if mid == "baler":
        # The intake faces the field behind the tractor: the baler's -z end.
        return [
            {"id": "balerIntake", "name": "PrasaIntake", "parent": mid,
             "position": [0, 0.5, -1.9],
             "components": [box_trigger([2.6, 1.0, 1.0]), {"type": "prasaController", "fields": {
                 "snopekPrefab": ref("baleTemplate"),
                 "snopekTransformPos": ref("balerBaleSpawn"),
                 "snopekParent": ref("hayPile"),
                 "przesuwacz": ref("balerPusher")}}]},
            {"id": "balerBaleSpawn", "name": "BaleSpawn", "parent": mid,
             "position": [0, 1.0, 2.2]},
            {"id": "balerPusher", "name": "Przesuwacz", "parent": mid,
             "position": [0, 0.8, 3.162]},
            {"id": "balerSound", "name": "BalerSound", "parent": mid,
             "components": [{"type": "AudioSource", "enabled": False, "fields": {
                 "clip": "baler_running", "loop": True, "playOnAwake": True}}]},
            {"id": "baleTemplate", "name": "Snopek", "tag": "snopek", "active": False,
             "position": [0, -50, 0],
             "components": [{"type": "Rigidbody", "fields": {"mass": 20, "angularDrag": 1}},
                            {"type": "BoxCollider", "fields": {"size": [1.0, 1.0, 1.4]}}]},
        ], {"asor": ref("balerSound", "AudioSource")}
    return [
        {"id": "ploughBlade", "name": "PlugBlade", "parent": mid, "position": [0, 0.4, 0.2],
         "components": [box_trigger([2.8, 0.8, 1.6]), {"type": "AudioSource"},
                        {"type": "plugTriger", "fields": {
                            "explo_particle": ref("ploughExplo"),
                            "_asource_plug": ref("ploughBlade", "AudioSource"),
                            "explo": "plough_burst"}}]},
        {"id": "ploughExplo", "name": "PlugExplo", "parent": mid, "active": False},
    ], {}


# The rice paddy's crew: six workers, each on three lines of ears, 3 m before
# the paddy, walking its length at 1.5 m/s (their walk's speed stands in for
# its root motion); the stop marker 2 m past the last ears, the seats 3.5 m on.
WORKER_WALK = 1.5
WORKERS = 6
WORKER_TO_SIT = 0.8
SOWN_FIELD = ("sownField", 20, 0.0, 4)  # (id, rows, z centre, across), from x = -40


def paddy_and_jobs(objs):
    """The rice crew, the sown field with its watering, the backhoe's arm and
    bucket with bales to lift; the arm's slider, the bucket's release button
    and the detach button (always shown: the HUD's function buttons do not
    pick them per vehicle yet)."""
    fid, tag, rows, zc, across = next(f for f in FIELDS if f[0] == "riceField")
    z0 = zc - (across - 1) * SPACING / 2
    end_x = FIELD_START_X - (rows - 1) * SPACING
    for o in objs:  # the ears wait unplanted (no renderer shown)
        if o.get("tag") == "klos_rice":
            o["components"].append({"type": "MeshRenderer", "enabled": False,
                                    "fields": {"materials": ["rice_paddy"]}})
    out = [{"id": "waterField", "name": "WaterField", "position": [(FIELD_START_X + end_x) / 2, 0.05, zc]},
           {"id": "riceCrew", "name": "AsianWorkers", "components": [
               {"type": "asianWorkersSetup", "fields": dict(
                   {"worker%d" % (i + 1): ref("riceWorker%d" % (i + 1), "Animator")
                    for i in range(WORKERS)},
                   rice_mat="rice_paddy", rice_grown="rice_grown", rice_seed="rice_seed",
                   water_field=ref("waterField"), riceField=ref(fid),
                   _koszenieScriptBizon=ref("bizonCutter", "koszenieScript"))}]},
           {"id": "riceEntrance", "name": "TriggerRiceField",
            "position": [(FIELD_START_X + end_x) / 2 - 1, 1.5, zc],
            "components": [box_trigger([FIELD_START_X - end_x + 8, 3, across * SPACING + 1.5]),
                           {"type": "triggerRiceField", "fields": {
                               "_asianWorkersSetup": ref("riceCrew", "asianWorkersSetup")}}]},
           {"id": "riceStop", "name": "StopAsianWorker", "tag": "stop_asianworker",
            "position": [end_x - 2, 1.5, zc],
            "components": [box_trigger([0.5, 3, across * SPACING + 2])]},
           {"id": "riceSit", "name": "SitAsianWorker", "tag": "sit_asianworker",
            "position": [end_x - 5.5, 1.5, zc],
            "components": [box_trigger([0.5, 3, across * SPACING + 2])]}]
    bools = [{"name": n, "type": "Bool"} for n in ("StartWalk", "StartWalkToSit", "Sit")]
    lines = across // WORKERS
    for i in range(WORKERS):
        out.append({"id": "riceWorker%d" % (i + 1), "name": "AsianWorker%d" % (i + 1),
                    "position": [FIELD_START_X + 3, 0,
                                 round(z0 + (i * lines + (lines - 1) / 2) * SPACING, 3)],
                    "rotation": [0, 270, 0],
                    "components": [
                        {"type": "Rigidbody", "fields": {"isKinematic": True}},
                        {"type": "BoxCollider", "fields": {
                            "isTrigger": True, "center": [0, 0.9, 0],
                            "size": [lines * SPACING - 0.1, 1.8, 0.5]}},
                        {"type": "Animator", "fields": {
                            "defaultState": "Idle", "parameters": bools,
                            "states": [{"name": "Idle", "length": 2.0, "loop": True},
                                       {"name": "Walk", "length": 1.0, "loop": True,
                                        "rootMotionSpeed": WORKER_WALK},
                                       {"name": "WalkToSit", "length": 1.0, "loop": True,
                                        "rootMotionSpeed": WORKER_TO_SIT},
                                       {"name": "Sit", "length": 2.0, "loop": True}],
                            "transitions": [
                                {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [
                                    {"parameter": "StartWalk", "mode": "If"}]},
                                {"from": "Walk", "to": "WalkToSit", "duration": 0.3, "conditions": [
                                    {"parameter": "StartWalkToSit", "mode": "If"}]},
                                {"from": "WalkToSit", "to": "Sit", "duration": 0.3, "conditions": [
                                    {"parameter": "Sit", "mode": "If"}]}]}},
                        {"type": "asianWorkerController", "fields": {
                            "_asianWorkersSetup": ref("riceCrew", "asianWorkersSetup")}}]})

    # The sown field ahead of the Backhoe: stalks that only the water tank's
    # spray makes wheat; its trigger asks once for the tank.
    sid, srows, szc, sacross = SOWN_FIELD
    out.append({"id": sid, "name": "SownField"})
    sz0 = szc - (sacross - 1) * SPACING / 2
    for r in range(srows):
        for a in range(sacross):
            out.append({"id": "%s_%d_%d" % (sid, r, a), "name": "klos_siew", "tag": "klos_siew",
                        "parent": sid, "position": [-40 - r * SPACING, 0.6, round(sz0 + a * SPACING, 3)],
                        "components": [{"type": "BoxCollider", "fields": {
                            "isTrigger": True, "size": [0.4, 1.2, 0.4]}},
                            {"type": "MeshRenderer", "enabled": False}]})
    out.append({"id": "sownFieldTrigger", "name": "WateringFieldTrigger",
                "position": [-40 - (srows - 1) * SPACING / 2, 1.5, szc],
                "components": [box_trigger([srows * SPACING + 4, 3, sacross * SPACING + 3]),
                               {"type": "wateringFieldTrigger"}]})
    # The spray: behind the tank, switched on with its water while hitched.
    out.append({"id": "tankSpray", "name": "WateringSpray", "parent": "tankWater",
                "position": [0, 0, -1.0],
                "components": [box_trigger([6.0, 2.0, 2.0]), {"type": "wateringController"}]})

    # The backhoe's arm at its front and the bucket at the arm's end: at the
    # slider's 0 the bucket is raised 3 m ahead of the arm, at 1 (60 degrees)
    # it is down on the ground 1.8 m ahead; bales ahead of it to lift.
    out += [{"id": "backhoeArm", "name": "DiggerArm", "parent": "backhoe", "position": [0, 1.6, 2.4],
             "components": [{"type": "AudioSource"}, {"type": "diggerController", "fields": {
                 "mainSlider": ref("backhoeSlider", "Slider"),
                 "_audioSource": ref("backhoeArm", "AudioSource"),
                 "armSound": "backhoe_arm", "maxAngleDigger": 60}}]},
            {"id": "backhoeBucket", "name": "DiggerBucket", "parent": "backhoeArm",
             "position": [0, 0.76, 2.29],
             "components": [box_trigger([1.8, 1.0, 1.2]), {"type": "diggerToucher"}]}]
    for i in range(3):
        out.append({"id": "liftBale%d" % i, "name": "Snopek%d" % i, "tag": "snopek",
                    "position": [-12 - 6 * i, 0.5, 0],
                    "components": [{"type": "Rigidbody", "fields": {"mass": 20, "angularDrag": 1}},
                                   {"type": "BoxCollider", "fields": {"size": [1.0, 1.0, 1.4]}}]})
    return out



# The pet shop: its volume from 10 to 26 m behind the Ursus (reverse into it
# from the start; a vehicle coasting in stops inside it), the panel, the shop camera looking at a row of the seven pets'
# models 4 m apart away from the map, and the riding pets on a group that
# follows the driven vehicle. The first pet costs the ten eggs of one round.
PET_SHOP = [18, 1.5, -36]
PET_ROW = [80, 0, -120]
PET_NAMES = ["GINGER", "LUNA", "TIGER", "REX", "BUDDY", "MAX", "ROCKY"]
PET_PRICES = [10, 20, 30, 40, 50, 60, 80]
# On the vehicle, in the group's frame (the group is turned half a turn
# against the vehicle): cats on one side, dogs on the other, on the roof.
PET_SEATS = [[0.5, 2.2, 0.3], [0.5, 2.2, 1.0], [0.5, 2.2, 1.7], [-0.5, 2.2, 0.0],
             [-0.5, 2.2, 0.7], [-0.5, 2.2, 1.4], [-0.5, 2.2, 2.1]]
TUTORIAL_PAGES = [
    "WELCOME TO THE FARM! DRIVE WITH GAS AND REVERSE, STEER WITH THE ARROWS.",
    "THE BIZON, THE CORNHARV AND THE CLASS ARE HARVESTERS: LOWER THE HEADER OVER A FIELD.",
    "EVERY CROP THE HEADER PASSES GOES INTO THE TANK. A FULL TANK TAKES NO MORE.",
    "DRIVE TO THE CROP MARKET AT THE FAR END OF THE FIELDS.",
    "OPEN THE PIPE TO POUR THE TANK, THEN SELL THE LOAD FOR FARM KILOGRAMS.",
    "KILOGRAMS EARN BADGES AND UNLOCK NEW VEHICLES IN THE GARAGE.",
    "EGGS LIE ABOUT THE FARM: DRIVE OVER THEM TO COLLECT THEM.",
    "AFTER TEN EGGS THE HENS REST FOR AN HOUR, THEN THE EGGS ARE BACK.",
    "BUY PETS WITH EGGS AT THE PET SHOP BEHIND THE YARD. THEY RIDE ALONG WITH YOU.",
    "LOAD OIL BARRELS AT THE OIL FIELD AND SELL THEM AT THE OIL MARKET.",
    "OPEN THE MAP TO SEE THE WHOLE FARM; PAUSE TO RESTART OR GO BACK TO THE MENU.",
    "THIS TUTORIAL STAYS IN THE PAUSE MENU. HAVE FUN ON THE FARM!",
]


def pets_and_tutorial():
    """The pet shop with its panel, camera and riding pets, and the farm
    tutorial with its intro, pages, finger and pause-menu buttons."""
    shop = "petShop"

    def shop_button(obj_id, name, method, label, active=True):
        return button(obj_id, name, "selectPetPanel", shop, method, label,
                      component="petSelector", active=active)

    def animator(cat):
        run, eat = ("DoRunBool", "DoEatBool") if cat else ("DoRun", "DoEat")
        return {"type": "Animator", "fields": {
            "defaultState": "Eat",
            "states": [{"name": "Eat", "loop": True}, {"name": "Run", "loop": True}],
            "parameters": [{"name": run, "type": "Bool"}, {"name": eat, "type": "Bool"}],
            "transitions": [
                {"from": "Eat", "to": "Run", "conditions": [{"parameter": run, "mode": "If"}]},
                {"from": "Run", "to": "Eat", "conditions": [{"parameter": eat, "mode": "If"}]}]}}

    kinds = ["cat1", "cat2", "cat3", "dog1", "dog2", "dog3", "dog4"]
    x, y, z = PET_ROW
    objs = [
        {"id": "petShopTrigger", "name": "PetShop", "position": PET_SHOP,
         "components": [box_trigger([16, 3, 6]), {"type": "petPanelTrigger"}]},
        {"id": "petCamera", "name": "PetCamera", "position": [x, y + 1.2, z - 4],
         "active": False, "components": [{"type": "Camera"}]},
        {"id": "petShowroom", "name": "PetShowroom", "position": PET_ROW},
        {"id": "petRig", "name": "PetRig", "position": [0, 0.8, -36],
         "components": [{"type": "petRotation", "fields": dict(
             {"target": ref("ursus"), "ursus": ref("ursus"), "bizon": ref("bizon"),
              "pickup": ref("pickup"), "cornharv": ref("cornharv"),
              "backhoe": ref("backhoe"), "jd": ref("jd"), "modern": ref("modern"),
              "cabrio": ref("cabrio"), "classy": ref("class"),
              "allPets": [ref("pet%d" % n) for n in range(1, 8)]},
             **{k: ref("pet%d" % n, "Animator") for n, k in enumerate(kinds, 1)})}]},
    ]
    for n, kind in enumerate(kinds, 1):
        objs.append({"id": "pet%d" % n, "name": "Pet%d_%s" % (n, kind), "parent": "petRig",
                     "position": PET_SEATS[n - 1], "active": False,
                     "components": [animator(kind.startswith("cat"))]})
        objs.append({"id": "pet%dShowroom" % n, "name": "Pet%dShowroom" % n,
                     "parent": "petShowroom", "position": [4 * (n - 1), 0, 0]})
    fields = {
        "ON_Button": ref("petOn"), "OFF_Button": ref("petOff"),
        "petPrice_eggs": ref("petPrice"), "textDecrease": ref("petNoEggs"),
        "leftButton": ref("petLeft"), "rightButton": ref("petRight"),
        "selectButton": ref("petOwned"), "lockedButton": ref("petLocked"),
        "eggButton": ref("petBuy"), "pet_name": ref("petName"),
        "pet_name_string": PET_NAMES,
        "defaultCam": ref("camera"), "petCamObj": ref("petCamera"), "petCam": ref("petCamera"),
    }
    for n in range(1, 8):
        fields["price_pet%d" % n] = PET_PRICES[n - 1]
        fields["pet%d_obj" % n] = ref("pet%d" % n)
        fields["pet%d_obj_showroom" % n] = ref("pet%dShowroom" % n)
    objs.append({"id": shop, "name": "PetSelector",
                 "components": [{"type": "petSelector", "fields": fields}]})
    # The price shows with the padlock, for a locked pet only.
    objs += [text("petName", "PetName", "selectPetPanel", ""),
             text("petNoEggs", "PetNoEggs", "selectPetPanel", "", active=False),
             {"id": "petOwned", "name": "PetOwned", "parent": "selectPetPanel",
              "active": False},
             text("petOwnedLabel", "PetOwnedLabel", "petOwned", "YOUR PET"),
             {"id": "petLocked", "name": "PetLocked", "parent": "selectPetPanel",
              "active": False},
             text("petLockedLabel", "PetLockedLabel", "petLocked", "LOCKED"),
             text("petPrice", "PetPrice", "petLocked", "")]
    objs += shop_button("petLeft", "PET_LEFT", "Arrow_Left", "<", active=False)
    objs += shop_button("petRight", "PET_RIGHT", "Arrow_Right", ">")
    objs += shop_button("petBuy", "PET_BUY", "EggButton", "BUY", active=False)
    objs += shop_button("petOn", "PET_ON", "ON_Button_Activator", "RIDING: ON", active=False)
    objs += shop_button("petOff", "PET_OFF", "OFF_Button_Activator", "RIDING: OFF",
                        active=False)
    objs += shop_button("petPlay", "PET_PLAY", "Play_Button", "PLAY")
    objs += button("pausePets", "PETS", "pausePanel", "mapManager", "Open_PetSelectMenu_Panel",
                   "PETS")

    tut = "tutorial"

    def tut_button(obj_id, name, parent, method, label, active=True):
        return button(obj_id, name, parent, tut, method, label,
                      component="tutorialController", active=active)

    objs += [{"id": "tutorialIntro", "name": "TutorialIntro", "parent": "canvas",
              "active": False},
             text("tutorialIntroText", "TutorialIntroText", "tutorialIntro",
                  "NEW ON THE FARM? TAKE THE TUTORIAL OR START PLAYING.")]
    objs += tut_button("tutorialStart", "TUTORIAL_START", "tutorialIntro",
                       "Tutorial_Button_Start", "TUTORIAL")
    objs += tut_button("tutorialSkip", "PLAY_NOW", "tutorialIntro", "Button_Play_First", "PLAY")
    objs.append({"id": "tutorialPages", "name": "TutorialPages", "parent": "canvas",
                 "active": False})
    for i, page in enumerate(TUTORIAL_PAGES):
        objs.append({"id": "tutorialPage%d" % (i + 1), "name": "TutorialPage%d" % (i + 1),
                     "parent": "tutorialPages", "active": False})
        objs.append(text("tutorialPage%dText" % (i + 1), "TutorialPage%dText" % (i + 1),
                         "tutorialPage%d" % (i + 1), "%d/12 %s" % (i + 1, page)))
    objs += tut_button("tutorialLeft", "TUTORIAL_LEFT", "tutorialPages", "Left_Arrow", "<",
                       active=False)
    objs += tut_button("tutorialRight", "TUTORIAL_RIGHT", "tutorialPages", "Right_Arrow", ">")
    objs += tut_button("tutorialPlay", "TUTORIAL_PLAY", "tutorialPages", "Button_Play_Tut",
                       "PLAY")
    objs += tut_button("pauseTutorial", "TUTORIAL", "pausePanel", "Tutorial_Pausa_Menu",
                       "TUTORIAL")
    objs += [text("pointFinger", "PointFinger", "canvas", "TAP HERE TO PAUSE", active=False),
             {"id": tut, "name": "TutorialController",
              "components": [{"type": "tutorialController", "fields": {
                  "leftButton": ref("tutorialLeft"), "rightButton": ref("tutorialRight"),
                  "dialogNmb": [ref("tutorialPage%d" % n) for n in range(1, 13)] +
                               [ref("tutorialIntro")],
                  "dialogParent": ref("tutorialPages"), "gameGUI": ref("gameGUI"),
                  "pointFinger": ref("pointFinger")}}]}]
    return objs


def play_stats_and_promotion(objs, hub_fields):
    """The play-time counters (they open the remove-banner offer), and the
    cross-promotion pieces of the pause menu's groups: the default group's
    icons (`QWL_ad`), the Dreadcube2 picture and its downloader under the
    remote switch. The groups and the offer's panel are the hub's own
    (`ads_and_dialogs`)."""
    by_id = {o.get("id"): o for o in objs}
    objs += [
        {"id": "playStats", "name": "PlayStats",
         "components": [{"type": "timeInGame"}, {"type": "playedGamesCounter"}]},
        {"id": "qwlIcon", "name": "QWLIcon", "parent": "promoDefault",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_qwl"}}]},
        {"id": "gjtIcon", "name": "GJTIcon", "parent": "promoDefault",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_gjt"}}]},
        {"id": "promoPicture", "name": "DRCU2Picture", "parent": "promoDrcu2",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_drcu2"}}]},
    ]
    by_id["promoDefault"].setdefault("components", []).append(
        {"type": "QWL_ad", "fields": {"qwl_icon": ref("qwlIcon"), "gjt_icon": ref("gjtIcon")}})
    by_id["promoDownloader"].setdefault("components", []).append(
        {"type": "DownloadImage", "fields": {"targetImage": ref("promoPicture", "Image")}})


def main():
    base = json.load(open(BASE))
    objs = []
    for o in base["objects"]:
        oid = o.get("id", "")
        if oid in DROP_IDS or (oid.startswith(DROP_PREFIXES) and oid[4:5].isupper()):
            continue
        o = json.loads(json.dumps(o))
        if oid == "simulator":
            o["components"] = [c for c in o["components"] if c["type"] != "VehiclePicker"]
        if oid == "camera":
            vc = o["components"][-1]["fields"]
            vc.update({
                "headerController_Bizon": ref("bizonHeader", "headerController"),
                "headerController_CornHarv": ref("cornharvHeader", "headerController"),
                "headerController_Class": ref("classHeader", "headerController"),
                "pipeController_Bizon": ref("bizonPipe", "pipeController"),
                "pipeController_CornHarv": ref("cornharvPipe", "pipeController"),
                "pipeController_Class": ref("classPipe", "pipeController")})
        if o.get("parent") == "canvas" and oid in ("gas", "reverse", "brake", "nitro",
                                                   "cameraButton", "speedLabel", "speedometer"):
            o["parent"] = "gameGUI"
        if oid in ("left", "right"):
            o["parent"] = "steeringArrows"
        if oid in ("nitro", "brake"):
            o["active"] = False  # shown once unlocked
        if oid == "nitro":
            o["components"].insert(0, {"type": "Image", "fields": {"sprite": "button_nitro"}})
        objs.append(o)

    objs += harvester_parts("bizon", "Bizon", "header_bizon", straw=True, rice=True)
    objs += harvester_parts("cornharv", "CornHarv", "header_corn", straw=False, rice=False)
    objs += harvester_parts("class", "Class", "header_class", straw=True, rice=False)

    objs += [
        template("grainTemplate", "Grain", "ziarno", GRAIN_SHAPE, GRAIN_BODY),
        template("cornGrainTemplate", "CornGrain", "ziarno", GRAIN_SHAPE, GRAIN_BODY),
        template("riceGrainTemplate", "RiceGrain", "ziarno", GRAIN_SHAPE, GRAIN_BODY),
        template("strawTemplate", "Straw", "sloma",
                 {"type": "BoxCollider", "fields": {"size": [0.8, 0.4, 0.8]}}),
        {"id": "strawHolder", "name": "StrawHolder"},
    ]

    # The crop market at the end of the fields, its pile holders, the oil market.
    objs += [
        {"id": "cropMarket", "name": "CropMarket", "position": [MARKET_X, 1.5, -27],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [20, 3, 20]}},
                        {"type": "skupController"}]},
        {"id": "cornMarket", "name": "CornMarket", "position": [MARKET_X, 1.5, -9],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [20, 3, 12]}},
                        {"type": "skupController"}]},
        {"id": "classMarket", "name": "CropMarket2", "position": [MARKET_X, 1.5, 36],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [20, 3, 20]}},
                        {"type": "skupController"}]},
    ]
    for pid, name in (("wheatPile", "WheatPile"), ("cornPile", "CornPile"),
                      ("ricePile", "RicePile"), ("hayPile", "HayPile")):
        objs.append({"id": pid, "name": name, "position": [MARKET_X - 15, 0, -27],
                     "components": [{"type": "childDestroyer"}]})
    objs.append({"id": "oilMarket", "name": "OilMarket", "position": [MARKET_X, 1.5, 60],
                 "components": [{"type": "BoxCollider", "fields": {"isTrigger": True,
                                                                    "size": [20, 3, 20]}},
                                {"type": "skupController_oil"}]})

    # The hub and its panels.
    hub = {
        "id": "mapManager", "name": "mapManager",
        "components": [
            {"type": "AudioSource"},
            {"type": "mapManager", "fields": {
                "button_wheelie_text": ref("nitro"),
                "button_handbrake_map": ref("brake"),
                "buttonsArrowsMap": ref("steeringArrows"),
                "loadingScreenMap": ref("loadingPanel"),
                "pausePanel": ref("pausePanel"),
                "gameGUI": ref("gameGUI"),
                "selectCarPanel": ref("selectCarPanel"),
                "selectPetPanel": ref("selectPetPanel"),
                "pause_farmscore_txt": ref("pauseFarmScore"),
                "pause_eggscore_txt": ref("pauseEggScore"),
                "pause_oilscore_txt": ref("pauseOilScore"),
                "cameraMap": ref("camera", "Camera"),
                "skupPanel": ref("skupPanel"),
                "skupPanel_oil": ref("skupPanelOil"),
                "wheat_score_txt": ref("wheatLoad"),
                "corn_score_txt": ref("cornLoad"),
                "hay_score_txt": ref("hayLoad"),
                "rice_score_txt": ref("riceLoad"),
                "farmscore_txt": ref("farmScore"),
                "oil_score_txt": ref("oilLoad"),
                "oilscoreGlobal_txt": ref("oilTotal"),
                "sell_wheat_button": ref("sellWheat"),
                "sell_corn_button": ref("sellCorn"),
                "sell_hay_button": ref("sellHay"),
                "sell_rice_button": ref("sellRice"),
                "sell_oil_button": ref("sellOil"),
                "sell_on": "sell_on", "sell_off": "sell_off",
                "sell_oil_on": "sell_oil_on", "sell_oil_off": "sell_oil_off",
                "_childDestroyer_Wheat": ref("wheatPile"),
                "_childDestroyer_Corn": ref("cornPile"),
                "_childDestroyer_Hay": ref("hayPile"),
                "_childDestroyer_Rice": ref("ricePile"),
                "sound_plopMap": "farm_plop",
                "sound_unpause": "farm_unpause",
                "sound_happysell": "farm_happysell",
                "sound_accessdenied": "farm_access_denied",
                "sound_warning": "farm_warning",
                "sound_pickbuddy": "farm_pickbuddy",
                "sound_thunder": "farm_thunder"}}]}
    lights, light_fields = farm_lights()
    hub["components"][1]["fields"].update(light_fields)
    jobs, job_fields = side_jobs()
    hub["components"][1]["fields"].update(job_fields)
    objs.append(hub)
    objs += jobs
    objs += lights
    ambience, music_fields = world_ambience()
    hub["components"][1]["fields"].update(music_fields)
    objs += ambience
    tramp_objs, tramp_fields = trampolines()
    hub["components"][1]["fields"].update(tramp_fields)
    objs += tramp_objs
    objs += world_events()
    stunt_objs, stunt_fields = stunts()
    hub["components"][1]["fields"].update(stunt_fields)
    objs += stunt_objs
    map_objs, map_camera_fields = map_view()
    next(o for o in objs if o.get("id") == "camera")["components"][-1]["fields"].update(
        map_camera_fields)
    next(o for o in objs if o.get("id") == "camera")["components"].append({"type": "cameraCull"})
    objs += map_objs

    objs += [
        {"id": "gameGUI", "name": "GameGUI", "parent": "canvas"},
        {"id": "steeringArrows", "name": "SteeringArrows", "parent": "gameGUI"},
        {"id": "statusPanel", "name": "FarmStatus", "parent": "gameGUI",
         "components": [{"type": "farmStatusPanel", "fields": {
             "tank_txt": ref("tankText"), "loads_txt": ref("loadsText"),
             "totals_txt": ref("totalsText"),
             "koszenie_bizon": ref("bizonCutter", "koszenieScript"),
             "koszenie_corn": ref("cornharvCutter", "koszenieScript"),
             "koszenie_class": ref("classCutter", "koszenieScript")}}]},
        text("tankText", "Tank", "statusPanel", ""),
        text("loadsText", "Loads", "statusPanel", ""),
        text("totalsText", "FarmTotal", "statusPanel", ""),
    ]
    objs += button("headerDown", "HEADER_DOWN", "gameGUI", "camera", "Down_Harvester_Header",
                   "HEADER DOWN", component="VehicleCamera")
    objs += button("headerUp", "HEADER_UP", "gameGUI", "camera", "Up_Harvester_Header",
                   "HEADER UP", component="VehicleCamera")
    objs += button("pipeOpen", "PIPE_OPEN", "gameGUI", "camera", "Open_Pipe_Harvester",
                   "PIPE OPEN", component="VehicleCamera")
    objs += button("pipeClose", "PIPE_CLOSE", "gameGUI", "camera", "Close_Pipe_Harvester",
                   "PIPE CLOSE", component="VehicleCamera")
    objs += button("pauseButton", "PAUSE", "gameGUI", "mapManager", "pauseMap", "PAUSE")

    objs += [{"id": "pausePanel", "name": "PausePanel", "parent": "canvas", "active": False},
             text("pauseTitle", "PauseTitle", "pausePanel", "PAUSED"),
             text("pauseFarmScore", "PauseFarmScore", "pausePanel", "0 KG"),
             text("pauseEggScore", "PauseEggScore", "pausePanel", "0"),
             text("pauseOilScore", "PauseOilScore", "pausePanel", "0")]
    objs += button("resume", "RESUME", "pausePanel", "mapManager", "unpauseMap", "RESUME")
    objs += button("restart", "RESTART", "pausePanel", "mapManager", "restartMap", "RESTART")
    objs += button("menu", "MENU", "pausePanel", "mapManager", "garageMap", "MENU")

    objs += [{"id": "skupPanel", "name": "SkupPanel", "parent": "canvas", "active": False},
             text("skupTitle", "SkupTitle", "skupPanel", "CROP MARKET"),
             text("wheatLoad", "WheatLoad", "skupPanel", "0"),
             text("cornLoad", "CornLoad", "skupPanel", "0"),
             text("hayLoad", "HayLoad", "skupPanel", "0"),
             text("riceLoad", "RiceLoad", "skupPanel", "0"),
             text("farmScore", "FarmScore", "skupPanel", "0 KG")]
    objs += button("sellWheat", "SELL_WHEAT", "skupPanel", "mapManager", "Button_Sell_Skup_Wheat",
                   "SELL WHEAT", sprite="sell_off")
    objs += button("sellCorn", "SELL_CORN", "skupPanel", "mapManager", "Button_Sell_Skup_Corn",
                   "SELL CORN", sprite="sell_off")
    objs += button("sellHay", "SELL_HAY", "skupPanel", "mapManager", "Button_Sell_Skup_Hay",
                   "SELL HAY", sprite="sell_off")
    objs += button("sellRice", "SELL_RICE", "skupPanel", "mapManager", "Button_Sell_Skup_Rice",
                   "SELL RICE", sprite="sell_off")
    objs += button("exitSkup", "EXIT_MARKET", "skupPanel", "mapManager", "Exit_Skup_Panel",
                   "CLOSE")

    objs += [{"id": "skupPanelOil", "name": "SkupPanelOil", "parent": "canvas", "active": False},
             text("oilTitle", "OilMarketTitle", "skupPanelOil", "OIL MARKET"),
             text("oilLoad", "OilLoad", "skupPanelOil", "0"),
             text("oilTotal", "OilTotal", "skupPanelOil", "0 BARRELS")]
    objs += button("sellOil", "SELL_OIL", "skupPanelOil", "mapManager", "Button_Sell_Skup_Oil",
                   "SELL OIL", sprite="sell_oil_off")
    objs += button("exitSkupOil", "EXIT_OIL_MARKET", "skupPanelOil", "mapManager",
                   "Exit_Skup_Oil_Panel", "CLOSE")

    objs += [{"id": "selectCarPanel", "name": "SelectCarPanel", "parent": "canvas", "active": False},
             {"id": "selectPetPanel", "name": "SelectPetPanel", "parent": "canvas", "active": False},
             {"id": "backKey", "name": "returnButton", "components": [{"type": "returnButton"}]},
             {"id": "loadingPanel", "name": "LoadingPanel", "parent": "canvas", "active": False},
             text("loadingText", "LoadingText", "loadingPanel", "LOADING..."),
             {"id": "hints", "name": "RandomHint", "components": [{"type": "RandomHint", "fields": {
                 "LoadingScreenTXT": ref("loadingText", "Text")}}]}]

    ads_objs, ads_fields = ads_and_dialogs()
    hub["components"][1]["fields"].update(ads_fields)
    objs += ads_objs
    objs += skin_drivers()
    objs += weather()
    objs += fields()
    objs += onfoot_objects()
    station_animals_and_gift(objs, hub["components"][1]["fields"])
    hud_objs, hud_hub_fields, hud_camera_fields = farm_hud(objs)
    hub["components"][1]["fields"].update(hud_hub_fields)
    next(o for o in objs if o.get("id") == "camera")["components"][2]["fields"].update(
        hud_camera_fields)
    objs += hud_objs
    objs += machines()
    objs += paddy_and_jobs(objs)
    objs += pets_and_tutorial()
    objs += rides()
    play_stats_and_promotion(objs, hub["components"][1]["fields"])

    scene = {
        "scene": "A_MainMap",
        "comment": "Generated by scripts/gen_farm_scene.py (do not edit by hand). The farm map: "
                   "the nine vehicles parked at x = 0 facing -x (VehicleTest's layout), the wheat "
                   "field ahead of the Bizon, corn ahead of the CornHarv, wheat ahead of the Class, "
                   "the rice paddy beside the Bizon's field, the crop markets at x = -300 and the "
                   "oil market beside them.",
        "objects": objs,
    }
    out = json.dumps(scene, indent=1) + "\n"
    if "--check" not in sys.argv[1:]:
        with open(OUT, "w") as f:
            f.write(out)
        return 0
    # The committed scene must be this script's output, byte for byte.
    try:
        with open(OUT) as f:
            committed = f.read()
    except OSError as err:
        print("gen_farm_scene: cannot read %s: %s" % (OUT, err))
        return 1
    if committed == out:
        return 0
    for n, (a, b) in enumerate(zip(committed.splitlines(), out.splitlines()), 1):
        if a != b:
            print("gen_farm_scene: %s differs from the generator's output at line %d:\n"
                  "  committed: %r\n  generated: %r" % (OUT, n, a, b))
            break
    else:
        print("gen_farm_scene: %s differs from the generator's output in length" % OUT)
    print("run scripts/gen_farm_scene.py and commit its output")
    return 1


if __name__ == "__main__":
    sys.exit(main())

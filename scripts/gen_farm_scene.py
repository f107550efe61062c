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
    ("riceField", "koszenie_rice", 90, -46.5, 6),  # the paddy beside the Bizon's field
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
        {"id": "barrelsPrzyczepa", "name": "BarrelsPrzyczepa", "parent": "oilField",
         "active": False},
        {"id": "oilPour", "name": "OilPour", "parent": "oilField", "active": False},
        {"id": "triggerBarrels", "name": "TriggerBarrels", "position": [x, 1.5, z],
         "active": False, "components": [box([8, 3, 8]), {"type": "triggerOilBarrels"}]},
        {"id": "checkerTrailerOil", "name": "CheckerTrailerOil", "position": [x, 1.5, z],
         "components": [box([14, 3, 14]), {"type": "checkerTrailerOil"}]},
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


def play_stats_and_promotion(objs, hub_fields):
    """The play-time counters, the remove-banner offer that they open, and
    the cross-promotion group of the pause menu (RimRoar and GravelJet icons
    by default, the Dreadcube2 picture and its downloader under the remote
    switch); the hub's fields for them are added to `hub_fields`."""
    objs += [
        {"id": "playStats", "name": "PlayStats",
         "components": [{"type": "timeInGame"}, {"type": "playedGamesCounter"}]},
        {"id": "rembadsPanel", "name": "RemoveBannerAdsPanel", "parent": "canvas",
         "active": False},
        text("rembadsText", "RemoveBannerAdsText", "rembadsPanel",
             "WATCH A VIDEO TO REMOVE THE BANNER"),
    ]
    objs += button("rembadsWatch", "REMOVE_BANNER_WATCH", "rembadsPanel", "mapManager",
                   "ShowRewardedAd_RemoveBannerAds_Button", "WATCH")
    objs += button("rembadsClose", "REMOVE_BANNER_CLOSE", "rembadsPanel", "mapManager",
                   "Exit_RemoveBannerAds_Panel_Dismissed", "NO, THANKS")
    objs += [
        {"id": "promoDefault", "name": "CrossPromoDefault", "parent": "pausePanel",
         "components": [{"type": "QWL_ad", "fields": {
             "qwl_icon": ref("qwlIcon"), "gjt_icon": ref("gjtIcon")}}]},
        {"id": "qwlIcon", "name": "QWLIcon", "parent": "promoDefault",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_qwl"}}]},
        {"id": "gjtIcon", "name": "GJTIcon", "parent": "promoDefault",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_gjt"}}]},
        {"id": "promoDrcu2", "name": "CrossPromoDrcu2", "parent": "pausePanel",
         "active": False},
        {"id": "promoPicture", "name": "DRCU2Picture", "parent": "promoDrcu2",
         "components": [{"type": "Image", "fields": {"sprite": "crosspromo_drcu2"}}]},
        {"id": "promoDownloader", "name": "CrossPromoDownloader", "parent": "pausePanel",
         "active": False,
         "components": [{"type": "DownloadImage", "fields": {
             "targetImage": ref("promoPicture", "Image")}}]},
    ]
    hub_fields.update({"rembads_panel": ref("rembadsPanel"),
                       "crosspromo_default": ref("promoDefault"),
                       "crosspromo_drcu2": ref("promoDrcu2"),
                       "crosspromo_downloader": ref("promoDownloader")})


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

    objs += skin_drivers()
    objs += weather()
    objs += fields()
    objs += onfoot_objects()
    station_animals_and_gift(objs, hub["components"][1]["fields"])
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

/*
 * Turns each weather button press into the same three steps, done by Choose: store the look, show
 * it, log the event.
 */
#include "garage/weather/WeatherButtons.h"

#include "engine/Log.h"
#include "garage/panels/MenuPanel.h"
#include "garage/weather/weatherController.h"

namespace {

// Storing comes first and doesn't depend on a controller, so the choice is kept even when there is
// none to show it. `show` must be the W_ method that matches `look`, or the screen and the stored
// choice would differ.
void Choose(weatherController::Look look, void (weatherController::*show)(), const char* event) {
    weatherController::StoreLook(look);
    if (weatherController* weather = weatherController::Instance.get()) {
        (weather->*show)();
    } else {
        engine::Log::Warning("WeatherButtons: no weather in this scene; the choice shows in the "
                             "next scene");
    }
    menu_panel::Event(event);
}

} // namespace

void WeatherButtons::Weather_Day_Button() {
    Choose(weatherController::Look::Day, &weatherController::W_Day, "weather_day");
}

void WeatherButtons::Weather_Night_Button() {
    Choose(weatherController::Look::Night, &weatherController::W_Night, "weather_night");
}

void WeatherButtons::Weather_Sunset_Button() {
    Choose(weatherController::Look::Sunset, &weatherController::W_Sunset, "weather_sunset");
}

void WeatherButtons::Weather_Rain_Button() {
    Choose(weatherController::Look::Rain, &weatherController::W_Rain, "weather_rain");
}

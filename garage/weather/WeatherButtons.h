#pragma once
// The menu's four weather buttons: each stores its look as the only weather
// key, shows it at once through the scene's weatherController and logs its
// event ("weather_day", "weather_night", "weather_sunset", "weather_rain").
#include "engine/Component.h"
#include "engine/Reflection.h"

class WeatherButtons : public engine::Component {
public:
    static constexpr const char* kTypeName = "WeatherButtons";
    static void Describe(engine::Fields<WeatherButtons>& f) {
        f.Method("Weather_Day_Button", &WeatherButtons::Weather_Day_Button)
            .Method("Weather_Night_Button", &WeatherButtons::Weather_Night_Button)
            .Method("Weather_Sunset_Button", &WeatherButtons::Weather_Sunset_Button)
            .Method("Weather_Rain_Button", &WeatherButtons::Weather_Rain_Button);
    }

    void Weather_Day_Button();
    void Weather_Night_Button();
    void Weather_Sunset_Button();
    void Weather_Rain_Button();
};

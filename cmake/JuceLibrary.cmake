# All JUCE module sources are compiled once, into kantorel_juce. Every other target
# links it and receives the modules' include folders and definitions through it.
pkg_check_modules(KANTOREL_CODECS REQUIRED IMPORTED_TARGET
  flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

add_library(kantorel_juce STATIC)
target_link_libraries(kantorel_juce
  PRIVATE
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_dsp
  PUBLIC
    juce::juce_recommended_config_flags
    PkgConfig::KANTOREL_CODECS)

target_compile_definitions(kantorel_juce
  PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_APPLICATION_NAME_STRING="Kantorel 5"
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

target_include_directories(kantorel_juce SYSTEM
  PUBLIC ${CMAKE_SOURCE_DIR}/third_party/vst2shim)

# Hand the module targets' own include folders and definitions to our consumers.
target_include_directories(kantorel_juce SYSTEM
  INTERFACE $<TARGET_PROPERTY:kantorel_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(kantorel_juce
  INTERFACE $<TARGET_PROPERTY:kantorel_juce,COMPILE_DEFINITIONS>)
set_target_properties(kantorel_juce PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden)

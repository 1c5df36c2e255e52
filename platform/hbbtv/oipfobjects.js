// What the set's HbbTV page gives an application before its own script runs: the KeyEvent
// constants, the keyset, and the OIPF objects an <object> of their type stands for. Called with
// the page's bridge to the set and a description of the set (key codes, configuration).
(function (bridge, set) {
    'use strict';

    // The engine clears a window object more than once, and keeps the first empty document's one
    // for the page that follows it: what is already there stays.
    var proto = window.HTMLObjectElement && window.HTMLObjectElement.prototype;
    if (proto && Object.getOwnPropertyDescriptor(proto, 'getOwnerApplication'))
        return;

    var keyset = {
        RED: 0x1, GREEN: 0x2, YELLOW: 0x4, BLUE: 0x8, NAVIGATION: 0x10, VCR: 0x20, SCROLL: 0x40,
        INFO: 0x80, NUMERIC: 0x100, ALPHA: 0x200, OTHER: 0x400,
        maximumValue: 0x7ff,
        value: 0x7ff,
        otherKeys: [],
        maximumOtherKeys: [],
        supportsPointer: false,
        setValue: function (value, otherKeys) {
            this.value = (Number(value) | 0) & this.maximumValue;
            this.restricted = true;
            return this.value;
        },
        getKeyIcon: function () { return null; },
        getKeyLabel: function () { return null; }
    };
    Object.defineProperty(keyset, 'restricted', { value: false, writable: true, enumerable: false });

    // KeyEvent.VK_*: the codes keydown and keyup carry.
    var groupOfCode = {};
    var constants = {};
    set.keys.forEach(function (key) {
        constants[key.name] = key.code;
        groupOfCode[key.code] = key.group;
    });
    window.KeyEvent = window.KeyEvent || {};
    Object.keys(constants).forEach(function (name) { window.KeyEvent[name] = constants[name]; });

    // Until the application sets its keyset it receives every key; then only the keys of the
    // groups it named. Keys of no group (Exit, letters) always arrive.
    function withheld(event) {
        var group = groupOfCode[event.keyCode || event.which];
        return keyset.restricted && group !== undefined && group !== 0 && (keyset.value & group) === 0;
    }
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
        window.addEventListener(type, function (event) {
            if (withheld(event)) {
                event.stopImmediatePropagation();
                event.preventDefault();
            }
        }, true);
    });

    function hideStyle() {
        return document.getElementById('__hbbtv_hidden');
    }

    var application = {
        get visible() { return !hideStyle(); },
        active: true,
        permissions: [],
        isPrimaryReceiver: true,
        window: window,
        privateData: {
            keyset: keyset,
            currentChannel: null,
            getFreeMem: function () { return 0; }
        },
        // A hidden application still takes the keys of its keyset, as on the set.
        show: function () {
            var style = hideStyle();
            if (style)
                style.parentNode.removeChild(style);
            return true;
        },
        hide: function () {
            if (hideStyle() || !document.documentElement)
                return true;
            var style = document.createElement('style');
            style.id = '__hbbtv_hidden';
            style.textContent = 'html { opacity: 0 !important; }';
            (document.head || document.documentElement).appendChild(style);
            return true;
        },
        activate: function () { this.active = true; },
        deactivate: function () { this.active = false; },
        destroyApplication: function () { bridge.destroyApplication(); },
        // One application at a time: the new one takes this one's place.
        createApplication: function (uri) {
            var target;
            try {
                target = new URL(String(uri), document.baseURI);
            } catch (e) {
                return null;
            }
            if (['http:', 'https:', 'file:'].indexOf(target.protocol) < 0)
                return null;
            window.location.href = target.href;
            return application;
        },
        startWidget: function () { return null; },
        stopWidget: function () {},
        addEventListener: function () {},
        removeEventListener: function () {}
    };

    var applicationManager = {
        getOwnerApplication: function () { return application; },
        getChildApplications: function () { return []; },
        gc: function () {},
        onLowMemory: null,
        onApplicationLoaded: null,
        onApplicationUnloaded: null,
        onApplicationLoadError: null,
        widgets: []
    };

    var configuration = {
        configuration: {
            preferredAudioLanguage: set.audioLanguage,
            preferredSubtitleLanguage: set.subtitleLanguage,
            preferredUILanguage: set.uiLanguage,
            countryId: set.countryId,
            regionId: 0,
            subtitlesEnabled: false,
            audioDescriptionEnabled: false,
            timeShiftSynchronized: false,
            getText: function () { return null; },
            setText: function () {}
        },
        localSystem: {
            deviceID: '',
            systemReady: true,
            vendorName: set.vendorName,
            modelName: set.modelName,
            softwareVersion: set.softwareVersion,
            hardwareVersion: '',
            serialNumber: '',
            releaseVersion: 0,
            majorVersion: 1,
            minorVersion: 0,
            oipfProfile: 'OITF_HD_UIPROF',
            pvrEnabled: false,
            ciplusEnabled: false,
            powerState: 1,
            volume: 100,
            mute: false
        }
    };

    var capabilitiesXml = '<profilelist>' +
        '<ui_profile name="OITF_HD_UIPROF+TRICKMODE"><ext><parentalcontrol schemes="dvb-si">false</parentalcontrol></ext></ui_profile>' +
        '<video_profile name="MP4_AVC_HD_25_HEAAC" type="video/mp4"/>' +
        '<video_profile name="MP4_AVC_SD_25_HEAAC" type="video/mp4"/>' +
        '<audio_profile name="MP4_HEAAC" type="audio/mp4"/>' +
        '</profilelist>';
    var capabilities = {
        get xmlCapabilities() {
            return new DOMParser().parseFromString(capabilitiesXml, 'text/xml');
        },
        extraSDVideoDecodes: 0,
        extraHDVideoDecodes: 0,
        hasCapability: function (name) {
            return /^OITF_HD_UIPROF$|^\+?TRICKMODE$/.test(String(name));
        }
    };

    // A desktop has no broadcast: the object exists, binds to nothing and says so.
    function broadcastFor(element) {
        var self = {
            playState: 0,
            currentChannel: null,
            fullScreen: false,
            onPlayStateChange: null,
            onChannelChangeSucceeded: null,
            onChannelChangeError: null,
            onFullScreenChange: null,
            bindToCurrentChannel: function () {
                changeFailed(null, 100);
                return null;
            },
            setChannel: function (channel) { changeFailed(channel || null, 5); },
            prevChannel: function () { changeFailed(null, 5); },
            nextChannel: function () { changeFailed(null, 5); },
            createChannelObject: function () { return null; },
            getChannelConfig: function () {
                var list = [];
                list.item = function (i) { return this[i] || null; };
                list.getChannel = function () { return null; };
                list.getChannelByTriplet = function () { return null; };
                return { channelList: list, favouriteLists: [], currentFavouriteList: null };
            },
            getComponents: function () { return []; },
            getCurrentActiveComponents: function () { return []; },
            selectComponent: function () {},
            unselectComponent: function () {},
            setFullScreen: function (on) { self.fullScreen = !!on; },
            setVolume: function () { return false; },
            getVolume: function () { return 100; },
            release: function () { self.playState = 0; },
            stop: function () { self.playState = 0; }
        };
        function dispatch(name, handler, args) {
            if (typeof handler === 'function')
                handler.apply(element, args);
            var event = document.createEvent('Event');
            event.initEvent(name, false, false);
            event.state = self.playState;
            event.error = args[args.length - 1];
            event.channel = args.length > 1 ? args[0] : null;
            event.errorState = event.error;
            element.dispatchEvent(event);
        }
        function changeFailed(channel, errorState) {
            setTimeout(function () {
                self.playState = 0;
                dispatch('ChannelChangeError', self.onChannelChangeError, [channel, errorState]);
                dispatch('PlayStateChange', self.onPlayStateChange, [0, errorState]);
            }, 0);
        }
        return self;
    }

    var kinds = {
        'application/oipfapplicationmanager': function () { return applicationManager; },
        'application/oipfconfiguration': function () { return configuration; },
        'application/oipfcapabilities': function () { return capabilities; },
        'video/broadcast': broadcastFor
    };

    // The members an <object> of a known type answers with, one record per element.
    var records = new WeakMap();
    function recordOf(element) {
        var make = kinds[String(element.getAttribute('type') || '').toLowerCase()];
        if (!make)
            return null;
        var record = records.get(element);
        if (!record || record.make !== make) {
            record = { make: make, members: make(element) };
            records.set(element, record);
        }
        return record.members;
    }

    var names = {};
    [applicationManager, configuration, capabilities, broadcastFor(null)].forEach(function (members) {
        Object.keys(members).forEach(function (name) { names[name] = true; });
    });
    ['xmlCapabilities', 'configuration', 'localSystem'].forEach(function (name) { names[name] = true; });
    if (proto) {
        Object.keys(names).forEach(function (name) {
            if (name in proto)
                return; // the element's own members stay as they are
            Object.defineProperty(proto, name, {
                configurable: false,
                enumerable: false,
                get: function () {
                    var members = recordOf(this);
                    if (!members || !(name in members))
                        return undefined;
                    var value = members[name];
                    return typeof value === 'function' ? value.bind(members) : value;
                },
                set: function (value) {
                    var members = recordOf(this);
                    if (members && name in members && typeof members[name] !== 'function')
                        members[name] = value;
                }
            });
        });
    }

    window.oipfObjectFactory = {
        isObjectSupported: function (type) { return String(type).toLowerCase() in kinds; },
        createApplicationManagerObject: function () { return objectOf('application/oipfApplicationManager'); },
        createConfigurationObject: function () { return objectOf('application/oipfConfiguration'); },
        createCapabilitiesObject: function () { return objectOf('application/oipfCapabilities'); },
        createVideoBroadcastObject: function () { return objectOf('video/broadcast'); }
    };
    function objectOf(type) {
        var element = document.createElement('object');
        element.setAttribute('type', type);
        return element;
    }
})

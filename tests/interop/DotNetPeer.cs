// The .NET side of the save-file interop tests: the game's two record classes with the
// member layout this game reads and writes, serialised by the runtime's BinaryFormatter.
//
//   mono MiniGolf.exe write CASE FILE   writes the record of CASE to FILE
//   mono MiniGolf.exe check CASE FILE   reads FILE and compares it with the record of CASE
//   mono MiniGolf.exe cases             lists the cases
// Exit 0 on success; 1 with the differences on stderr when check finds any; 2 on errors.

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class GameStateData {
    [Serializable]
    private struct Vec3 {
        public float x, y, z;
        public Vec3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    }

    [Serializable]
    private struct Quat {
        public float x, y, z, w;
        public Quat(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
    }

    public enum State { Start, OnTrack, Rolling }

    public int currentTrackId;
    public List<int> trackHits;
    public int currentTrackHits;
    private Vec3 ballPosition;
    private Quat cameraRotation;
    public float relativeStrength;
    public State state;

    public GameStateData() {
        currentTrackId = 0;
        trackHits = new List<int>();
        currentTrackHits = 0;
        ballPosition = new Vec3(0, 0, 0);
        cameraRotation = new Quat(0, 0, 0, 1);
        relativeStrength = 0;
        state = State.Start;
    }

    public void SetBall(float x, float y, float z) { ballPosition = new Vec3(x, y, z); }
    public void SetRotation(float x, float y, float z, float w) { cameraRotation = new Quat(x, y, z, w); }
    public string Ball { get { return Bits(ballPosition.x) + " " + Bits(ballPosition.y) + " " + Bits(ballPosition.z); } }
    public string Rotation {
        get { return Bits(cameraRotation.x) + " " + Bits(cameraRotation.y) + " " + Bits(cameraRotation.z) + " " + Bits(cameraRotation.w); }
    }
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
}

[Serializable]
public class RecordData {
    public List<List<int>> records;
    public List<bool> targetsReached;
}

// Binds the game's classes by name whatever library a stream names for them.
class ByName : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (assemblyName.StartsWith("mscorlib")) return null;
        return typeof(GameStateData).Assembly.GetType(typeName);
    }
}

static class Peer {
    static List<int> Ints(params int[] values) { var l = new List<int>(); foreach (var v in values) l.Add(v); return l; }
    static List<int> Empty18() { var l = new List<int>(); for (int i = 0; i < 18; ++i) l.Add(-1); return l; }

    // Every case is built here and, in the same way, by the C++ side of the test.
    static object Build(string name) {
        GameStateData g = new GameStateData();
        RecordData r = new RecordData();
        switch (name) {
            case "gs_defaults": return g;
            case "gs_start_after_five":
                g.currentTrackId = 5;
                g.trackHits = Ints(3, 2, 4, 3, 5);
                g.currentTrackHits = 5;  // stale values a Start record carries along
                g.SetBall(4.5f, 0.125f, -20.75f);
                g.SetRotation(0, 0.7071068f, 0, 0.7071068f);
                g.relativeStrength = 0.5f;
                return g;
            case "gs_ontrack":
                g.state = GameStateData.State.OnTrack;
                g.currentTrackId = 3;
                g.trackHits = Ints(2, 3, 4);
                g.currentTrackHits = 2;
                g.SetBall(-12.375f, 0.05f, -3.1415927f);
                g.SetRotation(0.0927179f, -0.4592191f, 0.0482659f, 0.8821517f);
                g.relativeStrength = 0.41f;
                return g;
            case "gs_rolling":
                g.state = GameStateData.State.Rolling;
                g.currentTrackId = 3;
                g.trackHits = Ints(2, 3, 4);
                g.currentTrackHits = 2;
                g.SetBall(-10.8125f, 0.05f, 1.75f);
                g.SetRotation(0.0543803f, 0.9352711f, -0.1649135f, 0.3084061f);
                g.relativeStrength = 0.73f;
                return g;
            case "gs_eighteen":
                g.currentTrackId = 17;
                for (int i = 0; i < 18; ++i) g.trackHits.Add(1 + i % 5);
                g.currentTrackHits = 4;
                g.state = GameStateData.State.OnTrack;
                g.SetBall(float.NaN, float.PositiveInfinity, -0.0f);
                return g;
            case "gs_capacity":
                g.trackHits = new List<int>(20);
                g.trackHits.Add(7);
                g.trackHits.Add(1);
                g.currentTrackId = 2;
                return g;
            case "rd_defaults":
                r.records = new List<List<int>>();
                r.records.Add(Empty18());
                r.records.Add(Empty18());
                r.targetsReached = new List<bool>();
                r.targetsReached.Add(false);
                r.targetsReached.Add(false);
                return r;
            case "rd_complete":
                r.records = new List<List<int>>();
                r.records.Add(Ints(2, 3, 2, 4, 3, 3, 2, 5, 3, 2, 3, 4, 2, 3, 3, 2, 4, 3));
                r.records.Add(Ints(1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1));
                r.targetsReached = new List<bool>();
                r.targetsReached.Add(true);
                r.targetsReached.Add(true);
                return r;
            case "rd_capacity":
                r.records = new List<List<int>>(10);
                r.records.Add(new List<int>(40));
                r.records[0].Add(3);
                r.records.Add(Empty18());
                r.targetsReached = new List<bool>(9);
                r.targetsReached.Add(true);
                return r;
            case "rd_null_members":
                return r;
            case "rd_null_course":
                r.records = new List<List<int>>();
                r.records.Add(null);
                r.records.Add(Empty18());
                r.targetsReached = new List<bool>();
                return r;
            case "rd_one_course":
                r.records = new List<List<int>>();
                r.records.Add(Ints(3, 4, 2, 2, 5, 3, 4, 3, 2, 6, 3, 3, 4, 2, 3, 5, 3, 4));
                return r;
            case "rd_shared_course": {
                var shared = Ints(5, 5);
                r.records = new List<List<int>>();
                r.records.Add(shared);
                r.records.Add(shared);
                r.records.Add(new List<int>());
                r.records.Add(new List<int>());
                r.targetsReached = new List<bool>();
                r.targetsReached.Add(false);
                return r;
            }
        }
        throw new ArgumentException("unknown case " + name);
    }

    static readonly string[] Cases = {
        "gs_defaults", "gs_start_after_five", "gs_ontrack", "gs_rolling", "gs_eighteen", "gs_capacity",
        "rd_defaults", "rd_complete", "rd_capacity", "rd_null_members", "rd_null_course", "rd_one_course",
        "rd_shared_course",
    };

    static int Version<T>(List<T> l) {
        return (int)typeof(List<T>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(l);
    }

    static string Describe<T>(List<T> l) {
        if (l == null) return "null";
        return "count " + l.Count + " capacity " + l.Capacity + " version " + Version(l) + " [" +
               string.Join(", ", l.ConvertAll(v => v.ToString()).ToArray()) + "]";
    }

    // A text that differs when any stored value differs (floats by their bits).
    static string Describe(object o) {
        var g = o as GameStateData;
        if (g != null)
            return "GameStateData track " + g.currentTrackId + " hits " + Describe(g.trackHits) + " strokes " +
                   g.currentTrackHits + " ball " + g.Ball + " rotation " + g.Rotation + " strength " +
                   BitConverter.ToInt32(BitConverter.GetBytes(g.relativeStrength), 0).ToString("x8") + " state " + (int)g.state;
        var r = (RecordData)o;
        string s = "RecordData records ";
        if (r.records == null) {
            s += "null";
        } else {
            s += "count " + r.records.Count + " capacity " + r.records.Capacity + " version " + Version(r.records) + " {";
            for (int i = 0; i < r.records.Count; ++i) {
                s += " " + Describe(r.records[i]);
                for (int k = 0; k < i; ++k)
                    if (r.records[i] != null && ReferenceEquals(r.records[i], r.records[k])) s += " (same as " + k + ")";
            }
            s += " }";
        }
        return s + " targetsReached " + Describe(r.targetsReached);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 1 && args[0] == "cases") {
                foreach (var c in Cases) Console.WriteLine(c);
                return 0;
            }
            if (args.Length != 3) {
                Console.Error.WriteLine("usage: write|check CASE FILE");
                return 2;
            }
            var formatter = new BinaryFormatter();
            formatter.Binder = new ByName();
            object expected = Build(args[1]);
            if (args[0] == "write") {
                using (var f = File.Create(args[2])) formatter.Serialize(f, expected);
                return 0;
            }
            object actual;
            using (var f = File.OpenRead(args[2])) actual = formatter.Deserialize(f);
            if (actual == null || actual.GetType() != expected.GetType()) {
                Console.Error.WriteLine("root is " + (actual == null ? "null" : actual.GetType().Name));
                return 1;
            }
            string want = Describe(expected), got = Describe(actual);
            if (want != got) {
                Console.Error.WriteLine("expected: " + want);
                Console.Error.WriteLine("actual:   " + got);
                return 1;
            }
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 2;
        }
    }
}

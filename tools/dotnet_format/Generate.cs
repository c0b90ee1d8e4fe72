// Prints the golden table for engine::text (platform/text_format.h) as tab-separated rows:
//   kind <TAB> input <TAB> format <TAB> expected
// Floats and doubles are given as hex bit patterns; text fields are escaped (see Esc). "FAIL" as
// expected means the runtime threw (FormatException, OverflowException). Run with mono; see README.md.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

static class Generate
{
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;
    static readonly List<string> Rows = new List<string>();
    const string Fail = "FAIL";

    // Escape: \\ \t \n \r, other controls as \xHH, non-ASCII UTF-16 code units as \uXXXX.
    static string Esc(string s)
    {
        var sb = new StringBuilder();
        foreach (char ch in s)
        {
            if (ch == '\\') sb.Append("\\\\");
            else if (ch == '\t') sb.Append("\\t");
            else if (ch == '\n') sb.Append("\\n");
            else if (ch == '\r') sb.Append("\\r");
            else if (ch < 0x20 || ch == 0x7F) sb.Append("\\x").Append(((int)ch).ToString("X2", Inv));
            else if (ch > 0x7E) sb.Append("\\u").Append(((int)ch).ToString("X4", Inv));
            else sb.Append(ch);
        }
        return sb.ToString();
    }

    static void Row(string kind, string input, string format, string expected)
    {
        Rows.Add(kind + "\t" + Esc(input) + "\t" + Esc(format) + "\t" + Esc(expected));
    }

    static string Try(Func<string> f)
    {
        try { return f(); }
        catch (FormatException) { return Fail; }
        catch (OverflowException) { return Fail; }
    }

    static string FHex(float f) { return "0x" + BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8", Inv); }
    static string DHex(double d) { return "0x" + BitConverter.DoubleToInt64Bits(d).ToString("x16", Inv); }
    static float FBits(uint u) { return BitConverter.ToSingle(BitConverter.GetBytes(u), 0); }
    static string Hex(byte[] b) { var sb = new StringBuilder(); foreach (var x in b) sb.Append(x.ToString("x2", Inv)); return sb.ToString(); }
    static byte[] Unhex(string h) { var b = new byte[h.Length / 2]; for (int i = 0; i < b.Length; i++) b[i] = Convert.ToByte(h.Substring(2 * i, 2), 16); return b; }

    static void F32(float f, string fmt) { Row("f32", FHex(f), fmt, Try(() => f.ToString(fmt, Inv))); }
    static void F64(double d, string fmt) { Row("f64", DHex(d), fmt, Try(() => d.ToString(fmt, Inv))); }
    static void I32(int v, string fmt) { Row("i32", v.ToString(Inv), fmt, Try(() => v.ToString(fmt, Inv))); }
    static void I64(long v, string fmt) { Row("i64", v.ToString(Inv), fmt, Try(() => v.ToString(fmt, Inv))); }
    static void U8(byte v, string fmt) { Row("u8", v.ToString(Inv), fmt, Try(() => v.ToString(fmt, Inv))); }

    static readonly string[] FloatFormatsCommon = { "", "R", "G9", "F0", "F1", "F2", "F3" };
    static readonly string[] FloatFormatsMore = {
        "G", "G1", "G3", "G7", "G8", "G10", "G0", "g", "r", "R5", "E", "E0", "E3", "e2", "E8", "E10",
        "F", "F5", "f2", "N", "N0", "N2", "n3", "P", "P0", "P1",
        "0", "00", "000", "0.0", "0.00", "#.##", "#", "#,##0.0", "0.###", "0.0#", "000.000", "#,#",
        "0.00E+00", "0.0e0", "0E-0", "0%", "'x'0", "\\#0", "0;(0)", "0;(0);zero", ";;", "0.0;-0.0;'z'",
        "#,##0,", "0,,", "F100", "G017", "F010", "D2", "X", "Q", "00.00\"s\"" };

    static void Main()
    {
        // ---------------- float ----------------
        var floats = new List<float> {
            0f, -0f, 1f, -1f, float.MaxValue, float.MinValue, float.Epsilon, -float.Epsilon,
            FBits(0x00800000), FBits(0x007fffff), FBits(0x00400000), FBits(0x00000003),
            float.NaN, float.PositiveInfinity, float.NegativeInfinity,
            0.1f, 0.2f, 0.3f, 1f / 3f, 2f / 3f, 16777216f, 16777217f, 1e7f, 9999999f, 99999995f, 1e-5f, 0.0001f,
            0.00001234f, 123456789f, 1.2345678f, 1.23456789f, 3.14159265f, 2.71828f, 100f, 1000000f, 1234567f,
            12345678f, 0.5f, 1.5f, 2.5f, 3.5f, 12.5f, 14.5f, -0.5f, -1.5f, -2.5f, 0.125f, 0.375f, 1.005f, 2.675f,
            1.125f, 0.045f, 1.45f, 9.995f, 99.5f, -0.4f, -0.04f, -0.004f, 0.9999999f, 0.99999994f, 9.999999e-5f,
            0.05f, 0.15f, 0.25f, 0.35f, 1.255f, 64.5f, 0.001f, 0.015f, 33.333f, 59.99f, 0.6f, 0.7f, 0.8f, 0.9f,
            1e-45f, 1e38f, 3.4e38f, 1.17549435e-38f, 0.0000001f, 4.2e-6f, 5e-5f, 7.0001f, 1234.5f, 98765.43f,
        };
        for (int e = -10; e <= 20; e++) floats.Add((float)Math.Pow(10, e));
        var floatsAllFormats = new List<float> { 0f, -0f, 1f, -1f, float.MaxValue, float.Epsilon, float.NaN,
            float.NegativeInfinity, 0.1f, 1f / 3f, 1e7f, 9999999f, 1e-5f, 0.0001f, 123456789f, 1.2345678f, 0.5f, 2.5f,
            -0.5f, 12.5f, 0.125f, 2.675f, -0.4f, -0.004f, 1234.5f, 98765.43f, 0.0000001f, 1e20f };
        foreach (var f in floats)
        {
            foreach (var fmt in FloatFormatsCommon) F32(f, fmt);
            F32(f, "E"); F32(f, "N2"); F32(f, "0.00"); F32(f, "#.##"); F32(f, "G3");
        }
        foreach (var f in floatsAllFormats) foreach (var fmt in FloatFormatsMore) F32(f, fmt);
        var rnd = new Random(20240611);
        var bytes = new byte[8];
        int made = 0;
        while (made < 250)
        {
            rnd.NextBytes(bytes);
            float f = BitConverter.ToSingle(bytes, 0);
            if (float.IsNaN(f)) continue;
            made++;
            foreach (var fmt in FloatFormatsCommon) F32(f, fmt);
            F32(f, "E"); F32(f, "N2"); F32(f, "0.00");
        }
        for (int i = 0; i < 200; i++)
        {
            // Values in the ranges a game writes: positions, angles, fractions with few decimals.
            float f;
            switch (i % 4)
            {
                case 0: f = (float)(rnd.NextDouble() * 2000 - 1000); break;
                case 1: f = (float)(rnd.Next(-100000, 100000) / Math.Pow(10, rnd.Next(0, 6))); break;
                case 2: f = (float)(rnd.NextDouble() * 2 - 1); break;
                default: f = rnd.Next(-99999, 99999) / 100f; break;
            }
            foreach (var fmt in FloatFormatsCommon) F32(f, fmt);
            F32(f, "0.00"); F32(f, "N1");
        }

        // ---------------- double ----------------
        var doubles = new List<double> {
            0.0, -0.0, 1.0, -1.0, double.MaxValue, double.MinValue, double.Epsilon, -double.Epsilon,
            BitConverter.Int64BitsToDouble(0x0010000000000000), BitConverter.Int64BitsToDouble(0x000fffffffffffff),
            BitConverter.Int64BitsToDouble(0x0000000000000003), double.NaN, double.PositiveInfinity, double.NegativeInfinity,
            0.1, 0.2, 0.3, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e15, 1e16, 1e17, 123456789012345678.0, 999999999999999.0,
            9999999999999998.0, 1e-5, 0.0001, 1.2345678901234567, 3.141592653589793, 2.718281828459045, 1e21, 1e22,
            0.5, 1.5, 2.5, 3.5, 12.5, 14.5, -0.5, -1.5, -2.5, 0.125, 0.375, 1.005, 2.675, 1.125, 0.045, 1.45, 9.995,
            99.5, -0.4, -0.04, 0.125 * 100, 0.05, 0.15, 0.25, 0.35, 1.255, 64.5, 0.001, 0.015, 1234.5, 8.345,
            123456789012345.5, 123456789012344.5, 4.35, 4.345, 1.0000000000000002, 0.9999999999999999, 5e-324,
            4.94065645841247e-324, 1.7976931348623157e308, 2.2250738585072014e-308, 1e300, 1e-300, 7.0001, 100.0,
            16777216.0, 9007199254740993.0, 0.30000000000000004, 1.1, 2.2, 3.3, 1e-7, 1e-4, 0.00012345, 6.02214076e23,
        };
        for (int e = -10; e <= 20; e++) doubles.Add(Math.Pow(10, e));
        for (int e = -10; e <= 20; e++) doubles.Add(double.Parse("1e" + e, Inv));
        string[] doubleFormatsCommon = { "", "R", "G17", "F0", "F1", "F2", "F3" };
        var doublesAllFormats = new List<double> { 0.0, -0.0, 1.0, -1.0, double.MaxValue, double.Epsilon, double.NaN,
            double.NegativeInfinity, 0.1, 0.1 + 0.2, 1.0 / 3, 1e15, 1e16, 1e-5, 0.0001, 123456789012345678.0, 0.5, 2.5,
            -0.5, 12.5, 0.125, 2.675, 1.005, -0.4, 123456789012345.5, 1234.5, 1e21, 1e-7 };
        foreach (var d in doubles)
        {
            foreach (var fmt in doubleFormatsCommon) F64(d, fmt);
            F64(d, "G15"); F64(d, "G16"); F64(d, "E"); F64(d, "E14"); F64(d, "E15"); F64(d, "E16"); F64(d, "N2"); F64(d, "0.00");
            if (Math.Abs(d) < 1e25) { F64(d, "F20"); F64(d, "N20"); }
        }
        foreach (var d in doublesAllFormats) foreach (var fmt in FloatFormatsMore) F64(d, fmt);
        made = 0;
        while (made < 250)
        {
            rnd.NextBytes(bytes);
            double d = BitConverter.ToDouble(bytes, 0);
            if (double.IsNaN(d) || double.IsInfinity(d)) continue;
            made++;
            foreach (var fmt in doubleFormatsCommon) F64(d, fmt);
            F64(d, "E"); F64(d, "G16"); F64(d, "0.00");
        }
        for (int i = 0; i < 250; i++)
        {
            double d;
            switch (i % 4)
            {
                case 0: d = rnd.NextDouble() * 2000 - 1000; break;
                case 1: d = rnd.Next(-100000, 100000) / Math.Pow(10, rnd.Next(0, 6)); break;
                case 2: d = (rnd.Next(-1000000, 1000000) * 10 + 5) / Math.Pow(10, rnd.Next(1, 7)); break; // halves
                default: d = rnd.NextDouble() * Math.Pow(10, rnd.Next(-20, 25)); break;
            }
            foreach (var fmt in doubleFormatsCommon) F64(d, fmt);
            F64(d, "N2"); F64(d, "0.##");
        }

        // ---------------- integers ----------------
        string[] intFormats = { "", "G", "G0", "G3", "g2", "D", "D0", "D1", "D5", "d3", "D10", "X", "x", "X8", "x2", "X1",
            "00", "000", "0.00", "#", "#,##0", "0000", "N", "N0", "N2", "F2", "F0", "E2", "e", "P0", "P", "R", "Q",
            "0;(0);z", "#,#", "0,", "00.#", "D100", "X010" };
        var ints = new List<int> { 0, 1, -1, 5, -5, 7, 9, 10, 42, 99, 100, 255, 256, 1000, 4096, 12345, -12345, 65535, 999999,
            1234567, -1234567, int.MaxValue, int.MinValue, int.MinValue + 1, 1000000000 };
        for (int i = 0; i < 15; i++) ints.Add(rnd.Next(int.MinValue, int.MaxValue));
        foreach (var v in ints) foreach (var fmt in intFormats) I32(v, fmt);
        var longs = new List<long> { 0, 1, -1, 5, -5, 42, 1234567890123L, -1234567890123L, long.MaxValue, long.MinValue,
            long.MinValue + 1, 4294967296L, 9007199254740993L, 1000000000000000000L, int.MaxValue + 1L };
        for (int i = 0; i < 10; i++) { rnd.NextBytes(bytes); longs.Add(BitConverter.ToInt64(bytes, 0)); }
        foreach (var v in longs) foreach (var fmt in intFormats) I64(v, fmt);
        foreach (byte v in new byte[] { 0, 1, 5, 7, 9, 10, 15, 16, 99, 100, 127, 128, 200, 254, 255 })
            foreach (var fmt in intFormats) U8(v, fmt);

        // ---------------- parsing ----------------
        string[] intTexts = { "0", "1", "-1", "+5", " 12 ", "\t7\n", "\r\n8\v\f", "007", "-0", "+0", "- 5", "+-1", "--1", "1 2",
            "1,000", "1.0", "", " ", "0x10", "1e3", "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999",
            "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "255", "256",
            "-255", "7\0", "7\0\0", "\07", "\u00A07", "7\u00A0", "\u0663", "１", "abc", "12a", "a12", "+", "-", "00000000000000000000012",
            "1_000", "(5)", "5-", "4294967295", "18446744073709551615", "-128", "127", "128", "300" };
        var intList = new List<string>(intTexts);
        for (int i = 0; i < 40; i++)
        {
            long v = (long)(rnd.NextDouble() * 6e18) - 3000000000000000000L;
            if (i % 3 == 0) v = rnd.Next(int.MinValue, int.MaxValue);
            if (i % 5 == 0) v = rnd.Next(0, 300);
            intList.Add((i % 2 == 0 ? " " : "") + v.ToString(Inv) + (i % 4 == 0 ? "\t" : ""));
        }
        foreach (var s in intList)
        {
            Row("parse_i32", s, "", Try(() => int.Parse(s, Inv).ToString(Inv)));
            Row("parse_i64", s, "", Try(() => long.Parse(s, Inv).ToString(Inv)));
            Row("parse_u8", s, "", Try(() => byte.Parse(s, Inv).ToString(Inv)));
        }
        var realTexts = new List<string> { "0", "-0", "+0", "1", "-1", "1.5", "-1.5", ".5", "5.", ".", "-.5", "+.5", " 1.25 ",
            "\t3.5\n", "1e3", "1E3", "1e+3", "1e-3", "1.5e3", "1.5e", "1.5e+", "e5", "1e", "1,000.5", "1,", "1,,0", ",1",
            "1,000,000", "1.000,5", "1.2.3", "NaN", "nan", "NAN", "Infinity", "infinity", "-Infinity", "+Infinity", "+NaN",
            "-NaN", " Infinity ", "\u00A0Infinity", "Infinity\u00A0", "∞", "-∞", "1e308", "1e309", "-1e309", "1e-400",
            "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "4.9406564584124654e-324",
            "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-323", "0.1", "0.2", "0.3", "0.30000000000000004",
            "3.4028235e38", "3.40282347e38", "3.4028236e38", "3.40282356e38", "1e39", "-1e39", "1e-45", "1e-46", "7e-46",
            "1.401298E-45", "1.17549435E-38", "0x1p3", "1e1000000", "1e-1000000", "0000000000001.5", "1.50000000000000000000",
            "123456789012345678901234567890", "0.000000000000000000000000000001", "1d", "1f", "1.5 e3", "1 .5", "- 1",
            "1.5\0", "16777217", "9007199254740993", "1.0000000000000000000000001", "0.99999999999999999999999",
            "12345678901234567890e-10", "1.2345678901234567890123456789e-300", "", " ", "abc", "1..5", "1e3.5", "1e+-3",
            "3.14159265358979323846264338327950288", "2.7182818284590452353602874713527", "100000000000000000000000",
            "1.0E+21", "1E+021", "1.23456789E-07", "-1.23456789E-07", "6.02214076e23", "1.6e-19", "1.5e0300", "\u0663.\u0665", "-1e-50", "-0.0", "-0e5", "0e999999" };
        for (int i = 0; i < 240; i++)
        {
            // Round-trip strings of random doubles, and random long digit strings with random exponents.
            rnd.NextBytes(bytes);
            double d = BitConverter.ToDouble(bytes, 0);
            if (double.IsNaN(d) || double.IsInfinity(d)) continue;
            if (i % 3 == 0) realTexts.Add(d.ToString("R", Inv));
            else if (i % 3 == 1) realTexts.Add(d.ToString("E16", Inv));
            else
            {
                var sb = new StringBuilder();
                if (rnd.Next(2) == 0) sb.Append('-');
                int n = rnd.Next(1, 30);
                for (int k = 0; k < n; k++) sb.Append((char)('0' + rnd.Next(10)));
                if (rnd.Next(2) == 0) sb.Insert(sb.Length - rnd.Next(0, n), ".");
                sb.Append('e').Append(rnd.Next(-330, 310).ToString(Inv));
                realTexts.Add(sb.ToString());
            }
        }
        for (int i = 0; i < 150; i++)
        {
            float f = BitConverter.ToSingle(BitConverter.GetBytes(rnd.Next()), 0);
            if (float.IsNaN(f) || float.IsInfinity(f)) continue;
            realTexts.Add(i % 2 == 0 ? f.ToString("R", Inv) : f.ToString("G9", Inv));
        }
        foreach (var s in realTexts)
        {
            Row("parse_f64", s, "", Try(() => DHex(double.Parse(s, Inv))));
            Row("parse_f32", s, "", Try(() => FHex(float.Parse(s, Inv))));
        }
        string[] boolTexts = { "True", "False", "true", "false", "TRUE", "FALSE", "tRuE", " True", "True ", " \tfalse\n ",
            "True\0", "\0True", "\u00A0True\u3000", "yes", "no", "1", "0", "", " ", "Tru", "Truee", "T rue", "True False" };
        foreach (var s in boolTexts) Row("parse_bool", s, "", Try(() => bool.Parse(s).ToString()));

        // ---------------- composite formatting ----------------
        string[] composites = { "{0}", "{1}", "{2}", "{0}{1}{2}", "a{0}b{1}c", "{0,5}|", "{0,-5}|", "{0,-5:F1}|", "{0,8:F3}|",
            "{1:F3}", "{0:F2}", "{0:R}", "{0:G9}", "{0:00}", "{0:0.00}", "{0:#.##}", "{0:N2}", "{0:E3}", "{0:X}", "{0:D5}",
            "{{", "}}", "{{{0}}}", "{{0}}", "{0:}}}", "{0:{{}", "{0:a}}b}", "{ 0}", "{0 }", "{0 , 5}", "{0 ,-3 :F1}", "{0,}",
            "{-1}", "{0,-}", "{0", "{", "}", "a}b", "a{b", "{0:", "{0,5", "{9}", "{1000000}", "{0,10000000}", "{0,99}|",
            "{00}", "{0:F2,5}", "{0,3}{1,-6}{2,4}|", "{0}{0}{0}", "{x}", "{0x}", "{0:{0}}", "{2,10}|", "{2,-10}|",
            "{0:0.0;(0.0);zero}", "", "plain text", "{1}{0}", "{3}", "{0:P1}", "{0:F0}" };
        string[][] argSets = {
            new[] { "d:" + DHex(1.25), "b:1", "s:" + Hex(Encoding.UTF8.GetBytes("hello")) },
            new[] { "f:" + FHex(1.2345678f), "i:-42", "n:" },
            new[] { "i:7", "d:" + DHex(-0.5), "s:" + Hex(Encoding.UTF8.GetBytes("Zoë\U0001F600")) },
            new[] { "l:-9000000000", "u:200", "b:0", "f:" + FHex(12.5f) },
            new[] { "d:" + DHex(double.NaN), "f:" + FHex(float.NegativeInfinity), "d:" + DHex(123456.789) },
        };
        foreach (var args in argSets)
        {
            var objs = new object[args.Length];
            for (int i = 0; i < args.Length; i++)
            {
                string t = args[i].Substring(0, 1), v = args[i].Substring(2);
                switch (t)
                {
                    case "d": objs[i] = BitConverter.Int64BitsToDouble(Convert.ToInt64(v.Substring(2), 16)); break;
                    case "f": objs[i] = BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(v.Substring(2), 16)), 0); break;
                    case "i": objs[i] = int.Parse(v, Inv); break;
                    case "l": objs[i] = long.Parse(v, Inv); break;
                    case "u": objs[i] = byte.Parse(v, Inv); break;
                    case "b": objs[i] = v == "1"; break;
                    case "n": objs[i] = null; break;
                    default: objs[i] = Encoding.UTF8.GetString(Unhex(v)); break;
                }
            }
            string joined = string.Join(";", args);
            foreach (var c in composites) Row("composite", joined, c, Try(() => string.Format(Inv, c, objs)));
        }

        // ---------------- text units ----------------
        string[] utf8Hex = { "", "61", "c3a9", "e282ac", "f09f9880", "f09f98", "eda080", "ff", "c0af", "e282", "c328", "f4908080",
            "e080af", "f0808080", "80", "edbfbf41", "f8888080", "c1bf", "e0a0", "efbfbf", "f48fbfbf", "eda080edb080", "fe", "f5808080",
            "61e2", "c2", "c280", "dfbf", "e0a080", "e0a0c0", "f0908080", "f09080", "f090", "41f09f988041", "eeb080", "e1c0", "f1808080" };
        foreach (var h in utf8Hex)
        {
            var s = Encoding.UTF8.GetString(Unhex(h));
            var units = new StringBuilder();
            foreach (char ch in s) units.Append(((int)ch).ToString("x4", Inv));
            Row("utf8_to_utf16", h, "", units.ToString());
        }
        string[] utf16Hex = { "", "0061", "00e9", "20ac", "d83dde00", "d800", "dc00", "0061d8000062", "dc00d800", "d83dd83dde00", "fffd", "ffff" };
        foreach (var h in utf16Hex)
        {
            var chars = new char[h.Length / 4];
            for (int i = 0; i < chars.Length; i++) chars[i] = (char)Convert.ToUInt16(h.Substring(4 * i, 4), 16);
            Row("utf16_to_utf8", h, "", Hex(Encoding.UTF8.GetBytes(chars)));
        }
        string[] asciiTexts = { "", "abc", "Zoë", "a\U0001F600b", "€5", "日本", "tab\there", "\u007f\u0080" };
        foreach (var s in asciiTexts) Row("ascii", Hex(Encoding.UTF8.GetBytes(s)), "", Hex(Encoding.ASCII.GetBytes(s)));

        Console.Out.Write("# kind\tinput\tformat\texpected  (generated by tools/dotnet_format/Generate.cs on mono " + Environment.Version + ")\n");
        foreach (var r in Rows) Console.Out.Write(r + "\n");
    }
}
